#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/desktop/Audio.h"
#include "engine/desktop/CanvasRenderer.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/KeyMap.h"
#include "engine/desktop/PostEffects.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/input/KeyCode.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class World;

struct DesktopOptions {
    int width = 1280, height = 720;
    std::string title = "Open City";
    bool vsync = true;
    bool hidden = false;  // no window on screen (benchmarks); drawing still happens
    bool audio = true;
    // > 0: every frame advances the game by exactly this (screenshots, tests); otherwise the real
    // clock drives the frames.
    float fixedFrameTime = 0;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Folder for the screenshots taken with the key map's screenshot key.
    std::string screenshotFolder = ".";
};

// The desktop front end of the engine: an SDL2 window with an OpenGL context, the frame loop on
// the real clock (the World keeps its fixed physics step), window events as Screen size, pause
// and focus, mouse / touch / keys as the engine's input, the key map, the audio device, and the
// scene and canvas drawing.
class DesktopApp {
public:
    // Why Open failed.
    enum class OpenError { None, NoDisplay, NoWindow, NoContext };

    explicit DesktopApp(World& world) : world_(world) {}
    // Why the last Open failed, in the window system's words.
    const std::string& OpenProblem() const { return openProblem_; }
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    OpenError Open(const DesktopOptions& options);
    bool IsOpen() const { return window_ != nullptr; }

    // One frame: events, game frame, drawing, present. False once the window was closed or the
    // game asked to quit.
    bool Frame();
    // Frames until closed or quit.
    void Run();
    // Frames; false when the loop ended first.
    bool RunFrames(int count);

    // What is on the screen now (the last drawn frame).
    ImageFile ReadPixels() const;
    bool Screenshot(const std::string& path) const { return ReadPixels().WritePng(path); }

    // Drawing alone, as the frame does it after the game frame.
    void Draw();

    // Seconds of the last frame spent in the game (logic and physics) and in drawing.
    double LastLogicSeconds() const { return logicSeconds_; }
    double LastDrawSeconds() const { return drawSeconds_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Full-screen effects over the scene by shader name (see PostEffects), before the canvas.
    void SetImageEffects(std::vector<std::string> names) { imageEffects_ = std::move(names); }

    KeyMap& GetKeyMap() { return keyMap_; }
    SceneRenderer& GetSceneRenderer() { return *scene_; }
    AudioMixer& GetMixer() { return mixer_; }

    // The engine key of an SDL scancode (KeyCode::None when we have no such key).
    static KeyCode KeyFromScancode(int scancode);
    // The system's opener for a link (its browser): the address goes to it as one argument.
    static void OpenInBrowser(const std::string& url);

private:
    void Handle(const SDL_Event& e);
    void SetSize(int width, int height);
    void ApplyCursor();
    Vector2 ToScreen(float x, float y) const;  // window pixels (top-left) -> screen (bottom-left)
    int FingerId(long long sdlFinger, bool create);

    World& world_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool quit_ = false, minimised_ = false, relative_ = false;
    double last_ = 0;
    double logicSeconds_ = 0, drawSeconds_ = 0;
    Vector2 lockedMouse_;
    std::map<long long, int> fingers_;  // SDL finger id -> ours (0 is the mouse)
    int keyMapListener_ = 0;
    int screenshotCount_ = 0;
    KeyMap keyMap_;
    // Own GL objects: made after the context, freed before it.
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<CanvasRenderer> canvas_;
    std::unique_ptr<PostEffects> effects_;
    std::vector<std::string> imageEffects_;
    AudioMixer mixer_;
    AudioOutput audio_;
    bool videoInit_ = false;
    std::string openProblem_;
};

}  // namespace engine
