#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

// A handle to a loaded (or once loaded) scene; a default handle is not valid.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}
    int Handle() const { return handle_; }
    bool IsValid() const;
    bool IsLoaded() const;
    const std::string& Name() const;
    int BuildIndex() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    bool operator==(const Scene& o) const { return handle_ == o.handle_; }

private:
    int handle_ = 0;
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load. Progress climbs to 0.9 and stays there while activation is held.
class AsyncOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    int framesLoading_ = 0;
};

// Builds the objects of a scene into it (the scene is active while the builder runs).
using SceneBuilder = std::function<void(Scene)>;

// The registry of scene builders (by name and build index) and the loaded scenes.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // The builder registry is process-wide: register once, load in any World.
    static void Register(const std::string& name, int buildIndex, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    static std::string NameOfBuildIndex(int buildIndex);
    static int SceneCountInBuildSettings();

    static SceneManager& Instance();  // the current World's

    // Outside a frame the load happens at once; inside a frame, at the end of it.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(Scene scene);
    // An empty scene made at run time.
    Scene CreateScene(const std::string& name);

    Scene GetActiveScene() const { return Scene(active_); }
    bool SetActiveScene(Scene scene);
    Scene GetSceneByName(const std::string& name) const;
    Scene GetSceneAt(int index) const;
    int SceneCount() const;

    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;

    // ---- internal ----
    struct SceneData {
        int handle = 0;
        std::string name;
        int buildIndex = -1;
        bool loaded = true;
        bool persistent = false;  // the scene of objects kept across loads
    };
    const SceneData* Data(int handle) const;
    int PersistentSceneHandle();
    void MoveToPersistent(GameObject& root);
    static constexpr int kAssetScene = -1;  // templates live here
    void Tick();  // advances asynchronous loads and performs deferred loads (end of frame)

private:
    void DoLoad(const std::string& name, LoadSceneMode mode);
    void DoUnload(int handle);

    std::vector<SceneData> scenes_;
    int active_ = 0;
    int nextHandle_ = 1;
    std::vector<std::pair<std::string, LoadSceneMode>> deferred_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace engine
