/*
 * Runs the game in an SDL window with an OpenGL context. Open builds the window, the context and
 * the renderers, then key mapping and audio. Frame handles pending events, steps the world,
 * updates cursor and sound, draws and swaps; Run and RunFrames repeat it until it returns false.
 * Handle turns SDL events into engine input, size, pause and focus changes before the world steps,
 * so game logic sees the newest input. width_ and height_ hold the drawable size in pixels, shared
 * by coordinate conversion, drawing and screenshots.
 */
#include "engine/desktop/DesktopApp.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"

namespace engine {

namespace {

double Seconds() {
    // A steady clock does not jump when the system time is changed, so differences between two
    // readings are never negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Scancodes stand for physical key positions, so the mapping does not follow the keyboard layout.
// Keys without an entry give None, which Handle drops.
KeyCode DesktopApp::KeyFromScancode(int sc) {
    // The three range mappings need both enums to number these keys consecutively and in the same
    // order. SDL places 0 after 9, which is why 0 has its own case below.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + sc - SDL_SCANCODE_F1);
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
        default: return KeyCode::None;
    }
}

DesktopApp::~DesktopApp() {
    // The listener registered in Open captures this, so it must be gone before the object is.
    if (keyMapListener_ && World::Exists())
        if (InputSystem* in = InputSystem::Find()) in->RemoveFrameListener(keyMapListener_);
    // Stops the device thread before mixer_, which its callback reads, is destroyed.
    audio_.Close();
    if (context_) {
        // The renderers go before the context, since their GL objects can only be deleted while it
        // exists. The checks here and below also let a half-finished Open be torn down.
        scene_.reset();
        canvas_.reset();
        effects_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A failing step returns at once and leaves what was already created to the destructor.
DesktopApp::OpenError DesktopApp::Open(const DesktopOptions& options) {
    options_ = options;
    // We turn mouse presses into touch 0 ourselves, and real touches into touches only.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a window system SDL may still find a console or off-screen driver; a window there
    // is nothing a person sees, so only an explicit SDL_VIDEODRIVER gets one.
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    // A variable that is set but empty counts as missing.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        Log::Warning("Desktop: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return OpenError::NoDisplay;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("Desktop: no display (") + SDL_GetError() + ")");
        return OpenError::NoDisplay;
    }
    videoInit_ = true;
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // Copied straight away, because later SDL calls can replace the error text.
        openProblem_ = SDL_GetError();
        Log::Warning("Desktop: cannot open a window (" + openProblem_ + ")");
        return OpenError::NoWindow;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("Desktop: no OpenGL 3.3 context (") + SDL_GetError() + ")");
        return OpenError::NoContext;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Creating the context also made it current, which the Init calls below depend on to create
    // their GL objects.
    scene_ = std::make_unique<SceneRenderer>();
    canvas_ = std::make_unique<CanvasRenderer>();
    effects_ = std::make_unique<PostEffects>();
    if (!scene_->Init() || !canvas_->Init(options.fontPath) || !effects_->Init()) return OpenError::NoContext;
    // The lambda keeps a plain pointer to the scene renderer, so the canvas must not render once
    // scene_ is gone.
    canvas_->SetRenderTextures([scene = scene_.get()](const RenderTexture* t) { return scene->TextureOf(t); });
    int w = 0, h = 0;
    // The drawable can have more pixels than the window has units, and rendering needs the pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SetSize(w, h);

    keyMap_ = KeyMap::Load();
    keyMapListener_ = InputSystem::Current().AddFrameListener([this] { keyMap_.Apply(); });
    // The result is ignored on purpose: without a device the game runs on silently.
    if (options.audio) audio_.Open(mixer_);
    // Taken last, so the time spent opening is not part of the first frame's step.
    last_ = Seconds();
    return OpenError::None;
}

void DesktopApp::OpenInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Desktop: the link could not be opened (") + SDL_GetError() + ")");
}

void DesktopApp::SetSize(int w, int h) {
    // An empty size is ignored and the last usable one stays, so the renderers never get a zero
    // size from here.
    if (w < 1 || h < 1) return;
    width_ = w, height_ = h;
    Screen::SetResolution(w, h);
}

Vector2 DesktopApp::ToScreen(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Scales window units to drawable pixels and turns y upwards: with an 800 by 600 window and a
    // 1600 by 1200 drawable, (100, 50) becomes (200, 1100).
    float sx = static_cast<float>(width_) / static_cast<float>(ww), sy = static_cast<float>(height_) / static_cast<float>(wh);
    return Vector2(x * sx, static_cast<float>(height_) - y * sy);
}

// Maps SDL's finger ids to small touch numbers that stay the same while the finger is down. An
// unknown finger gives -1 unless create is set.
int DesktopApp::FingerId(long long sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;  // 0 is the mouse
    // Finds the lowest free number. With 1 and 3 in use, 1 is taken, 2 is free, and the break
    // leaves before the loop's increment, so id stays 2.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [f, ours] : fingers_) taken |= ours == id;
        if (!taken) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void DesktopApp::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(window_, &w, &h);
                    SetSize(w, h);
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Tested against the flag so that repeated minimise events pause the world
                    // once.
                    if (!minimised_) world_.SetApplicationPause(true);
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised_) {
                        minimised_ = false;
                        world_.SetApplicationPause(false);
                        last_ = Seconds();  // the pause is not game time
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: world_.SetApplicationFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: world_.SetApplicationFocus(false); break;
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys make SDL repeat the key-down event; dropping repeats keeps a hold as one
            // press.
            if (e.key.repeat) break;
            if (KeyCode k = KeyFromScancode(e.key.keysym.scancode); k != KeyCode::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            // Mouse events SDL makes from touches are skipped, as the finger cases already report
            // those touches.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (relative_) {
                // With the cursor locked the position is a running sum of movement and may leave
                // the window. SDL's yrel grows downwards, hence the minus.
                lockedMouse_ += Vector2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
                Input::SetMousePosition(lockedMouse_);
            } else {
                Vector2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                Input::SetMousePosition(p);
                // Touch 0 follows the mouse only while the left button is held, between the Began
                // and Ended sent by the button events.
                if (e.motion.state & SDL_BUTTON_LMASK) Input::InjectTouch(0, TouchPhase::Moved, p);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The engine numbers buttons 0 left, 1 right, 2 middle; others are dropped.
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (button < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (!relative_) {
                Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Input::SetMousePosition(p);
                // Sent only with a free cursor, while the button state below is reported in both
                // modes.
                if (button == 0) Input::InjectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
            }
            Input::SetMouseButton(button, down);
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::InjectScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
            // Only a finger going down may create a number, so a motion or lift from an unknown
            // finger is ignored.
            const int id = FingerId(static_cast<long long>(e.tfinger.fingerId), down);
            if (id < 0) break;
            // SDL gives finger positions as fractions from the top left: y 0.25 on a height of
            // 1000 becomes 750 from the bottom.
            Vector2 p(e.tfinger.x * static_cast<float>(width_), (1 - e.tfinger.y) * static_cast<float>(height_));
            Input::InjectTouch(id, down ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved, p);
            // Released after the Ended touch is sent, which frees the number for the next finger.
            if (up) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        default: break;
    }
}

void DesktopApp::ApplyCursor() {
    const bool locked = Cursor::IsLocked();
    if (locked != relative_) {
        // Starts the running sum at the present position, so locking does not make the mouse
        // position jump.
        if (locked) lockedMouse_ = Vector2(Input::MousePosition());
        // Called only on a change of state, while the visibility below is applied every frame.
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        relative_ = locked;
    }
    SDL_ShowCursor(Cursor::Visible() && !locked ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopApp::Draw() {
    if (!scene_ || !canvas_) return;
    // Names in imageEffects_ take precedence over the effects on the main camera, which are used
    // only when that list is empty.
    std::vector<std::string> names = imageEffects_;
    if (names.empty())
        if (Camera* main = Camera::Main())
            for (ImageEffect* e : main->ImageEffects()) names.push_back(e->ShaderName());
    // Begin and End enclose the scene alone. The canvas is drawn afterwards, so the effects do not
    // touch the interface, and End runs only if Begin returned true.
    const bool effects = effects_->Begin(names, width_, height_);
    scene_->Render(width_, height_);
    if (effects) effects_->End(width_, height_);
    canvas_->Render(width_, height_);
}

// Returns false once the game should stop. Quitting is tested after the events and again at the
// end, because the world step can request it too.
bool DesktopApp::Frame() {
    if (!window_ || !scene_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    if (quit_ || Application::QuitRequested()) return false;
    if (minimised_) {
        // Nothing to draw and the game is paused: wait for the window to come back.
        if (SDL_WaitEventTimeout(&e, 100)) Handle(e);
        return !quit_;
    }
    const double now = Seconds();
    // A fixed frame time makes each step equal whatever the real speed, which gives repeatable
    // runs.
    const float dt = options_.fixedFrameTime > 0 ? options_.fixedFrameTime : static_cast<float>(now - last_);
    last_ = now;

    const double t0 = Seconds();
    world_.Frame(dt);
    const double t1 = Seconds();
    // Runs after the world step, so the toggle acts on any lock state the game set this frame;
    // ApplyCursor then carries out the final state.
    if (keyMap_.CursorLockKey() != KeyCode::None && Input::GetKeyDown(keyMap_.CursorLockKey()))
        Cursor::SetLockState(Cursor::IsLocked() ? CursorLockMode::None : CursorLockMode::Locked);
    ApplyCursor();
    // The listener's volume and pause are already in each sound's gain and time.
    mixer_.Sync(AudioListener::Audible());
    Draw();
    if (Input::GetKeyDown(keyMap_.ScreenshotKey())) {
        std::string path = options_.screenshotFolder + "/screenshot-" + std::to_string(++screenshotCount_) + ".png";
        if (ReadPixels().WritePng(path)) Log::Info("Desktop: screenshot written to " + path);
    }
    SDL_GL_SwapWindow(window_);
    logicSeconds_ = t1 - t0;
    // Covers everything after the world step, including the swap, so with vsync it can contain the
    // wait for the display.
    drawSeconds_ = Seconds() - t1;
    return !quit_ && !Application::QuitRequested();
}

void DesktopApp::Run() {
    while (Frame()) {
    }
}

bool DesktopApp::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        if (!Frame()) return false;
    return true;
}

// Without a window or a valid size the result is an empty image.
ImageFile DesktopApp::ReadPixels() const {
    ImageFile img;
    if (!window_ || width_ < 1 || height_ < 1) return img;
    // Draw again into the back buffer, so the picture does not depend on what a swap kept.
    const_cast<DesktopApp*>(this)->Draw();
    img.width = width_, img.height = height_;
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<unsigned char> raw(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.pixels.resize(raw.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // GL returns the bottom row first and the image wants the top row first: at height 3, row 0 is
    // copied from raw row 2.
    for (int y = 0; y < height_; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * (height_ - 1 - y)), row, img.pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the frame is opaque
    return img;
}

}  // namespace engine
