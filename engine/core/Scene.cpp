/*
 * Keeps a process-wide registry of scene builders and, in each World, the list of scenes that
 * handles refer to. A Scene is just a number looked up in that list, so a handle whose entry is
 * gone reads as invalid. Loads pass through DoLoad, either directly or later from Tick. It unloads
 * the old scenes in single mode, activates the new one, runs its builder with activation held,
 * then raises sceneLoaded.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct Registered {
    // Below 0 leaves the scene out of SceneCountInBuildSettings, though it can still be loaded by
    // name.
    int buildIndex;
    SceneBuilder builder;
};
std::map<std::string, Registered>& Registry() {
    static std::map<std::string, Registered> r;
    return r;
}
}  // namespace

// ---- Scene handle ----

bool Scene::IsValid() const { return World::Exists() && World::Current().Scenes().Data(handle_) != nullptr; }
bool Scene::IsLoaded() const {
    // World::Exists is asked first, so a handle can be queried while there is no World.
    auto* d = World::Exists() ? World::Current().Scenes().Data(handle_) : nullptr;
    return d && d->loaded;
}
const std::string& Scene::Name() const {
    // Static because the result is a reference that must outlive the call.
    static const std::string none;
    auto* d = World::Exists() ? World::Current().Scenes().Data(handle_) : nullptr;
    return d ? d->name : none;
}
int Scene::BuildIndex() const {
    auto* d = World::Exists() ? World::Current().Scenes().Data(handle_) : nullptr;
    return d ? d->buildIndex : -1;
}
// Returns a separate list, so DoUnload can destroy the objects while walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* go : World::Current().AllObjects())
        if (go && !go->IsDestroying() && go->SceneHandle() == handle_ && !go->transform().Parent()) out.push_back(go);
    return out;
}

// ---- registry ----

void SceneManager::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
    // Registering a name again replaces its index and builder.
    Registry()[name] = Registered{buildIndex, std::move(builder)};
}
bool SceneManager::IsRegistered(const std::string& name) { return Registry().count(name) > 0; }
std::string SceneManager::NameOfBuildIndex(int buildIndex) {
    // The map is sorted by name, so of two scenes sharing an index the alphabetically first is
    // returned.
    for (auto& [name, r] : Registry())
        if (r.buildIndex == buildIndex) return name;
    return {};
}
int SceneManager::SceneCountInBuildSettings() {
    int n = 0;
    for (auto& [name, r] : Registry()) n += r.buildIndex >= 0;
    return n;
}

SceneManager& SceneManager::Instance() { return World::Current().Scenes(); }

// ---- loaded scenes ----

SceneManager::SceneManager() {
    // The scene objects go into until a scene is loaded.
    scenes_.push_back(SceneData{nextHandle_++, "Untitled", -1, true, false});
    active_ = scenes_.back().handle;
}

SceneManager::~SceneManager() = default;

const SceneManager::SceneData* SceneManager::Data(int handle) const {
    for (auto& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}

// Made on first request. Single loads skip it when unloading, so its objects survive them.
int SceneManager::PersistentSceneHandle() {
    for (auto& s : scenes_)
        if (s.persistent) return s.handle;
    scenes_.push_back(SceneData{nextHandle_++, "DontDestroyOnLoad", -1, true, true});
    return scenes_.back().handle;
}

void SceneManager::MoveToPersistent(GameObject& root) { root.SetSceneRecursive(PersistentSceneHandle()); }

Scene SceneManager::CreateScene(const std::string& name) {
    // The new scene counts as loaded at once but doesn't become the active one.
    scenes_.push_back(SceneData{nextHandle_++, name, -1, true, false});
    return Scene(scenes_.back().handle);
}

bool SceneManager::SetActiveScene(Scene scene) {
    auto* d = Data(scene.Handle());
    if (!d || !d->loaded || d->persistent) return false;
    Scene previous(active_);
    // Set before the event, so handlers that ask for the active scene get the new one. Setting the
    // same scene again succeeds without an event.
    active_ = scene.Handle();
    if (!(previous == scene)) activeSceneChanged.Raise(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.loaded && s.name == name) return Scene(s.handle);
    return Scene();
}

Scene SceneManager::GetSceneAt(int index) const {
    int i = 0;
    for (auto& s : scenes_) {
        // The same filter as in SceneCount, so indexes from 0 to the count minus 1 find a scene
        // and others give an invalid handle.
        if (!s.loaded || s.persistent) continue;
        if (i++ == index) return Scene(s.handle);
    }
    return Scene();
}

int SceneManager::SceneCount() const {
    int n = 0;
    for (auto& s : scenes_) n += s.loaded && !s.persistent;
    return n;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // A single load destroys the old scenes' objects at once, so a request made inside a frame is
    // queued for Tick.
    if (World::Current().InFrame()) deferred_.emplace_back(name, mode);
    else DoLoad(name, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it has not been registered");
        return;
    }
    LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->mode = mode;
    // Shared with the caller, who may hold back activation while Tick advances it.
    async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it has not been registered");
        return nullptr;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::UnloadScene(Scene scene) {
    auto* d = Data(scene.Handle());
    if (!d || !d->loaded || d->persistent) return;
    DoUnload(scene.Handle());
    // The unloaded scene can't stay active, so the earliest loaded scene that remains takes its
    // place.
    if (active_ == scene.Handle()) {
        for (auto& s : scenes_)
            if (s.loaded && !s.persistent) {
                SetActiveScene(Scene(s.handle));
                break;
            }
    }
}

void SceneManager::DoUnload(int handle) {
    World& w = World::Current();
    for (GameObject* go : Scene(handle).GetRootGameObjects()) w.DestroyObjectNow(go);
    // The entry stays in the list, marked as unloaded, so sceneUnloaded handlers can still read
    // its name. The next single load erases it.
    for (auto& s : scenes_)
        if (s.handle == handle) s.loaded = false;
    sceneUnloaded.Raise(Scene(handle));
}

void SceneManager::DoLoad(const std::string& requested, LoadSceneMode mode) {
    // A copy: the caller's string may belong to a component of the scene unloaded below.
    const std::string name = requested;
    auto it = Registry().find(name);
    if (it == Registry().end()) return;
    World& w = World::Current();
    if (mode == LoadSceneMode::Single) {
        // Handles are gathered first because DoUnload raises an event whose handlers may change
        // scenes_.
        std::vector<int> old;
        for (auto& s : scenes_)
            if (s.loaded && !s.persistent) old.push_back(s.handle);
        for (int h : old) DoUnload(h);
        std::erase_if(scenes_, [](const SceneData& s) { return !s.loaded; });
    }
    scenes_.push_back(SceneData{nextHandle_++, name, it->second.buildIndex, true, false});
    Scene scene(scenes_.back().handle);
    // After a single load the previous scene's entry is already erased, so activeSceneChanged
    // handlers get a previous handle that is no longer valid.
    SetActiveScene(scene);
    w.Time().levelLoadTime = w.Time().time;
    // Copied so that registering the same name again during the build can't replace the function
    // being run.
    SceneBuilder builder = it->second.builder;
    w.HoldActivation();
    try {
        if (builder) builder(scene);
    } catch (const std::exception& e) {
        // The objects built so far stay, the held activation is still released, and the scene
        // counts as loaded.
        Log::Exception(e.what());
    }
    w.ReleaseActivation();
    sceneLoaded.Raise(scene, mode);
}

void SceneManager::Tick() {
    // Moved out first, so a load queued by a handler during these loads waits for the next Tick
    // and can't disturb this loop.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& [name, mode] : deferred) DoLoad(name, mode);
    // Walked by index with the size read anew, because handlers may start further loads and make
    // async_ grow.
    for (size_t i = 0; i < async_.size(); ++i) {
        auto op = async_[i];
        if (op->done_) continue;
        // Loading takes two frames to reach 0.9; activation then waits for permission.
        op->framesLoading_++;
        // The first Tick gives 0.45 and the second 0.9; from the third on, 1.35 and above are
        // capped at 0.9.
        op->progress_ = std::min(0.9f, 0.45f * op->framesLoading_);
        if (op->progress_ >= 0.9f && op->allowActivation_) {
            // Loads before done_ is set, so completed handlers find the scene built, while its own
            // builder still sees the operation as unfinished.
            DoLoad(op->sceneName, op->mode);
            op->progress_ = 1.0f;
            op->done_ = true;
            op->completed.Raise(*op);
        }
    }
    std::erase_if(async_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });
}

}  // namespace engine
