/*
 * Builds the menu and intro scenes out of UI objects and holds the behaviours that run them. The
 * two build functions create the objects, fill the references the behaviours read later and bind
 * the buttons; from then on Start, Update, clicks and routines drive everything. Play, or the end
 * of the story, loads the intro, and the intro loads the game through a single guarded exit. The
 * chosen mode travels through Preferences rather than through an object. References have to be
 * filled before the behaviour that reads them starts, which is why several panels are built
 * inactive.
 */
#include "content/MenuScenes.h"

#include <cctype>
#include <string>

#include "common/AdPlacement.h"
#include "content/HudStyle.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameCurrency.h"
#include "framework/PerformanceDetecting.h"
#include "framework/PlayerInfoManager.h"
#include "framework/Preferences.h"
#include "services/Quillora.h"
#include "ui/AdsUtility.h"
#include "ui/BgSoundManager.h"
#include "ui/LevelSelect.h"
#include "ui/MenuPanelManager.h"
#include "ui/SceneLoading.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace content {
using engine::GameObject;

// Static, so it outlives the menu object. The first Start finds it false and just sets it; a
// second Start finds it true and schedules the interstitial.
bool MainMenu::isAdshow = false;

namespace {
// Registered during static initialisation. The lambda puts the flag back, so the next menu start
// after a process reset counts as a first one again. The constant exists to make the registration
// run.
const bool kResetsAdShown = engine::ProcessState::OnReset([] { MainMenu::isAdshow = false; });

bool EnterWentDown() {
    return engine::Input::GetKeyDown(engine::KeyCode::Return);
}

// Makes a root canvas with a coloured background as its first child; what the builders add
// afterwards comes later in sibling order and so lies over it.
GameObject* Screen(const char* name, engine::Color background) {
    GameObject* screen = engine::CreateUIObject(name);
    hud::ScaleCanvas(*screen->AddComponent<engine::Canvas>());
    GameObject* back = engine::CreateUIObject("Background", &screen->transform());
    auto* rect = back->GetComponent<engine::RectTransform>();
    // Anchors on opposite corners with a zero size delta make the rect follow its parent's size at
    // any resolution.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    back->AddComponent<engine::Image>()->SetColor(background);
    return screen;
}

// Binds a button to an action on its owner. The listener keeps a Ref and tests it at click time,
// so act is not run on an owner that has gone. Whatever act captures is copied into the listener
// and must outlive the builder by itself.
template <class T, class F>
void OnClick(engine::Button* button, T& owner, F act) {
    engine::Ref<T> o(&owner);
    button->OnClick().AddListener(owner, [o, act] {
        if (T* t = o.Get()) act(*t);
    });
}

}  // namespace

void MainMenu::Start() {
    // The time scale is global and may arrive here changed, for instance at 0. Scaled waits such
    // as the one in ShowAdLater need it running.
    engine::Time::SetTimeScale(1);
    if (Quillora* facade = Quillora::Instance()) {
        facade->initQuillora(BannerAnchor::Top, BannerAnchor::TopCenter, true);
    }
    AdsUtility::hideBigBanner();
    if (engine::Text* coins = TotalCoins.Get()) coins->SetText(std::to_string(GameCurrency::Instance().Currency()));
    if (engine::Text* gems = totalGems.Get()) gems->SetText(std::to_string(PlayerInfoManager::Gems()));
    engine::AudioListener::SetPause(false);
    AdsUtility::showBanner(Placeholders::Menu);
    // The test comes before the set, so the start that raises the flag shows no ad itself.
    if (isAdshow) StartCoroutine(ShowAdLater());
    else isAdshow = true;
    Quillora::logEvent("MainMenu");
    // Clears a mode left from an earlier visit, so the player has to pick zombies or dinosaurs
    // again after each menu start. Without a pick PlayBtn logs the open world.
    SetModeToBasicOpenWorld();
}

engine::Routine MainMenu::ShowAdLater() {
    co_await engine::WaitForSeconds{2};
    AdsUtility::showAd(Placeholders::Menu);
}

void MainMenu::Update() {
    // Enter plays from the menu's own page, not from the level list or the story over it.
    GameObject* page = home.Get();
    // Without a home page set, Enter is accepted whatever is on screen. ActiveInHierarchy also
    // turns false when a parent of the page is switched off.
    if (EnterWentDown() && (!page || page->ActiveInHierarchy())) PlayBtn();
}

// The mode is kept as two separate flags. Each of the three setters writes both, so at most one of
// them is 1; a new mode has to clear the others in the same way.
void MainMenu::ActivateZombieMode() {
    Preferences::SetIsZombieMode(1);
    Preferences::SetIsDinosaurMode(0);
}

void MainMenu::ActivateDinosaurMode() {
    Preferences::SetIsDinosaurMode(1);
    Preferences::SetIsZombieMode(0);
}

void MainMenu::SetModeToBasicOpenWorld() {
    Preferences::SetIsZombieMode(0);
    Preferences::SetIsDinosaurMode(0);
}

// The mode must be settled before this runs, since the flags are read here for the log. playing_
// is set before the routine starts and is not cleared again: the next menu gets a new component
// with its own flag.
void MainMenu::PlayBtn() {
    if (playing_) return;  // a second press while the intro loads changes nothing
    playing_ = true;
    if (Preferences::IsDinosaurMode() == 1) Quillora::logEvent("DinosaurMode_Started");
    else if (Preferences::IsZombieMode() == 1) Quillora::logEvent("ZombieMode_Started");
    else Quillora::logEvent("OpenWorldMode_Started");
    StartCoroutine(LoadIntro());
}

// The cover goes up first so that the one-second wait is spent behind it. The big banner belongs
// to the ad layer and not to this scene's objects, so it is taken down by hand before the load.
engine::Routine MainMenu::LoadIntro() {
    if (GameObject* cover = loading.Get()) cover->SetActive(true);
    AdsUtility::showBigBanner(Placeholders::Menu, AdsUtility::BigBannerPosition::Right, true);
    co_await engine::WaitForSeconds{1};
    AdsUtility::hideBigBanner();
    engine::SceneManager::Instance().LoadScene(2);
}

namespace {
// The link is opened by one of two paths: the callback handed to the interstitial, or the last
// line. This relies on the callback not running when ShowInterestitial returns false, or the page
// would open twice. The && chain keeps a null facade from being called.
void OpenBehindInterstitial(const char* subPlacement, std::string url) {
    Quillora* facade = Quillora::Instance();
    // The callback captures url by value because it can run after this function has returned.
    if (facade && facade->isInterestitialAvailable(Placeholders::Menu, true) &&
        facade->ShowInterestitial(Placeholders::Menu, subPlacement, [url] { engine::Application::OpenURL(url); })) {
        return;
    }
    engine::Application::OpenURL(url);
}
}  // namespace

void MainMenu::MoreFunBtn() { OpenBehindInterstitial("Morefun", kMoreGamesUrl); }

void MainMenu::PrivacyPolicy() {
    engine::Log::Error("Privacy...");
    engine::Log::Error("Privacy___");
    OpenBehindInterstitial("Privacy", kPrivacyUrl);
}

void MainMenu::RateUsBtn() {
    Quillora::logEvent("RateUs");
    engine::Application::OpenURL(kStoreUrl);
}

void MainMenu::CloseApplication() { engine::Application::Quit(); }

// Reads the balance and writes back the sum, so 250 coins become 350 and a second call makes 450.
void MainMenu::GiveFreeCoins() { GameCurrency::Instance().SetCurrency(GameCurrency::Instance().Currency() + kFreeCoins); }

void MainMenu::ShowInterstetial() { AdsUtility::ShowInterestitial(Placeholders::Menu, "Main_Menu_Interstetial"); }

// Works byte by byte: letters, digits and - _ . ~ pass, and any other byte becomes % and two hex
// digits. "a b/c" gives "a%20b%2Fc", and a UTF-8 "é" gives "%C3%A9". Slashes and colons are
// escaped too, so pass a single query value and not a whole address. A % becomes "%25", so
// escaping twice changes the text again.
std::string MainMenu::MyEscapeURL(std::string_view url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char matters: isalnum is undefined for negative values other than EOF, and a
    // negative c would index before the start of hex.
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // A space is "%20" rather than the query form's "+".
            out += '%';
            // High four bits first, then the low four: "/" is 0x2F, so 2 picks '2' and 15 picks
            // 'F'.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Runs each time the panel is shown, so the story starts over at its first line instead of where
// it was closed.
void storyBoard::OnEnable() {
    storyLineNo = 0;
    charectorInc = 0;
    if (engine::Text* t = DialogText.Get()) t->SetText("");
    StartCoroutine(ShowLater());
}

// Hiding the panel ends the typing as far as StartLine is concerned, so it won't try to stop a
// handle from an earlier showing. The time scale is given back here as well, for a panel hidden
// without Finish.
void storyBoard::OnDisable() {
    typingRuns_ = false;
    GiveBackTime();
}

engine::Routine storyBoard::ShowLater() {
    // Real time, so the story also appears while the game's time scale is 0.
    co_await engine::WaitForSecondsRealtime{0.5f};
    show();
}

void storyBoard::show() {
    // The stoppedTime_ test keeps a second show() from reading the 0 set by the first as the scale
    // to restore, which would leave the game frozen.
    if (gameObject().Name() == "InstructionDialog2" && !stoppedTime_) {
        timeScaleFound_ = engine::Time::TimeScale();
        stoppedTime_ = true;
        engine::Time::SetTimeScale(0);
    }
    StartLine();
}

// One typing routine at a time: a new line stops the one still typing the old.
void storyBoard::StartLine() {
    // Type counts in the shared charectorInc. Two routines alive together would both advance it,
    // and the line would type at double speed.
    if (typingRuns_) StopCoroutine(typing_);
    typingRuns_ = false;
    charectorInc = 0;
    if (engine::Text* t = DialogText.Get()) t->SetText("");
    // An index past the end gives an empty line instead of reading outside the vector. An empty
    // line starts no routine and leaves the box blank until Next.
    line_ = storyLineNo < static_cast<int>(instructions.size()) ? instructions[storyLineNo] : std::string();
    if (line_.empty()) return;
    typingRuns_ = true;
    typing_ = StartCoroutine(Type());
}

// Waits before each character, then shows the line's first charectorInc characters. "Soon
// everybody will." has 20, so it takes about 2 seconds. The count is in bytes: a line with
// multi-byte characters would be cut in the middle of one.
engine::Routine storyBoard::Type() {
    while (charectorInc < static_cast<int>(line_.size())) {
        co_await engine::WaitForSecondsRealtime{kCharacterSeconds};
        ++charectorInc;
        if (engine::Text* t = DialogText.Get()) t->SetText(line_.substr(0, charectorInc));
    }
    typingRuns_ = false;
}

// With three lines the first two presses move the index to 1 and 2, and the third finishes. An
// empty list finishes on the first press. Pressing while a line is still typing goes straight to
// the next one.
void storyBoard::btnNext() {
    if (storyLineNo + 1 >= static_cast<int>(instructions.size())) {
        Finish();
        return;
    }
    ++storyLineNo;
    StartLine();
}

// Finish and OnDisable both call this, possibly one after the other. The flag makes the second
// call do nothing, so it can't overwrite a time scale set in between.
void storyBoard::GiveBackTime() {
    if (!stoppedTime_) return;
    stoppedTime_ = false;
    engine::Time::SetTimeScale(timeScaleFound_);
}

// Time is given back before the load because the scale is global and would otherwise follow the
// player into the next scene.
void storyBoard::Finish() {
    GiveBackTime();
    engine::SceneManager::Instance().LoadScene(2);
}

void CutsceneManagerNew::Start() {
    if (GameObject* c = Cutscene.Get()) c->SetActive(true);
    Quillora* facade = Quillora::Instance();
    // Asked at the placement the skip video is shown at, so the button offered can play it.
    const bool video = facade && facade->isRewardedVideoAvailable(kSkipVideoPlacement, true);
    // The two buttons get opposite states, so one skip is always offered: the video when one is
    // ready, the plain skip otherwise, including when there is no facade. The choice is made once,
    // here, and isn't revisited if a video becomes ready later.
    if (GameObject* b = SkipCutscenWithAd.Get()) b->SetActive(video);
    if (GameObject* b = SkipCutscene.Get()) b->SetActive(!video);
    StartCoroutine(LeaveLater());
}

void CutsceneManagerNew::Update() {
    if (EnterWentDown()) Leave();
}

// The timer is not cancelled by an earlier skip; if it still fires, Leave ignores it.
engine::Routine CutsceneManagerNew::LeaveLater() {
    co_await engine::WaitForSeconds{kSeconds};
    Leave();
}

void CutsceneManagerNew::Leave() {
    if (left_) return;  // the timer, a skip and Enter may meet in one frame
    // Set before anything else happens, so the banner is shown and the load asked for once.
    // Nothing sets it back.
    left_ = true;
    if (GameObject* c = Cutscene.Get()) c->SetActive(false);
    if (GameObject* l = LoadingScreen.Get()) l->SetActive(true);
    AdsUtility::showBigBanner(Placeholders::Reward, AdsUtility::BigBannerPosition::Right, true);
    // The routine runs on this component, whose object stands apart from the Cutscene object
    // switched off above, so hiding the cutscene doesn't stop it.
    StartCoroutine(LoadCityShown());
}

// A load asked for in a frame runs at that frame's end, before it is drawn: the cover would never
// be on screen while the city builds. One frame drawn with it first.
engine::Routine CutsceneManagerNew::LoadCityShown() {
    co_await engine::NextFrame{};
    engine::SceneManager::Instance().LoadScene(3);
}

void CutsceneManagerNew::SkipCutsceneonVideo() {
    // The ad may answer after the intro has gone, for instance when the timer ran out meanwhile.
    // The Ref turns such a late call into nothing.
    engine::Ref<CutsceneManagerNew> self(this);
    auto leave = [self] {
        if (self) self->Leave();
    };
    // Both ad calls get the same leave callback, and Leave's own guard takes care of it being
    // called more than once. The last argument, when it is called, tries showRVInter at the same
    // placement.
    AdsUtility::showRewardedVideoAds(kSkipVideoPlacement, "GamePLayCutScene", leave, [leave] {
        AdsUtility::showRVInter(kSkipVideoPlacement, "GamePLayCutScene", leave,
                                [] { engine::Log::Info("Rewarded Video Complete..User Shal be rewarded."); });
        engine::Log::Info("Rewarded Video Complete..User Shal be rewarded.");
    });
}

namespace {
// A page that fills its parent, stretched in the same way as the background in Screen.
GameObject* FullScreen(GameObject& parent, const char* name) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return o;
}

// The level buttons side by side, centred, once the list has made them.
class LevelRow : public engine::Behaviour {
public:
    // Distance between the centres of neighbouring buttons. Start reads it once, so it has to be
    // set before then.
    float pitch = 0;
    // Offsets are taken from the middle of the row. Six buttons at pitch 240 stand at -600, -360,
    // -120, 120, 360 and 600; a single one stands at 0. Children added after this has run are not
    // placed.
    void Start() override {
        const int n = transform().ChildCount();
        for (int i = 0; i < n; ++i)
            if (auto* rect = transform().GetChild(i)->gameObject().GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition({(i - (n - 1) * 0.5f) * pitch, 0});
    }
};

// The menu's music, made once and kept from then on.
void MenuMusic() {
    // A manager from an earlier menu visit is found here and kept, so coming back doesn't lay a
    // second track over the first.
    if (engine::FindObjectOfType<BgSoundManager>()) return;
    GameObject* object = GameObject::Create("BgSoundManager");
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    source->SetClip(engine::AudioClip::Load("Audio/MenuMusic"));
    // Added last, so the source beside it already has its clip and loop setting when the manager
    // comes to life.
    object->AddComponent<BgSoundManager>();
}

// The level list: a button per level with its stars, Back (or the back key) to the menu.
engine::Animator* LevelsPanel(GameObject& screen, MenuPanelManager& panels, engine::Animator& home, engine::Animator& loading) {
    // Builds the page and returns its animator, the handle by which MenuPanelManager opens it.
    GameObject* panel = FullScreen(screen, "LevelsPanel");
    panel->AddComponent<engine::Image>()->SetColor({0.05f, 0.07f, 0.12f, 1});
    auto* animator = panel->AddComponent<engine::Animator>();
    hud::Label(*panel, "Title", {0.5f, 1}, {0, -150}, {1000, 110}, "LEVELS", 84)->SetFontStyle(engine::Text::FontStyle::Bold);

    // The pattern handed to LevelSelectManager as LevelButtonPrefab. It hangs on the panel and not
    // in List, so LevelRow doesn't count it as a level.
    GameObject* sample = engine::CreateUIObject("LevelButton", &panel->transform());
    hud::Place(*sample, {0.5f, 0.5f}, {0, 0}, {200, 240});
    engine::Button* button = hud::ButtonWith(*sample, "Button", {0.5f, 1}, {0, 0}, {200, 180}, "", {0.16f, 0.42f, 0.8f, 1});
    auto* level = sample->AddComponent<LevelButtonController>();
    level->Button.Reset(button);
    // Depends on hud::ButtonWith naming its text child "Label"; the result is used unchecked, so a
    // renamed child would crash here.
    level->LevelText.Reset(button->transform().Find("Label")->gameObject().GetComponent<engine::Text>());
    // A locked level: the button dark under a padlock.
    GameObject* lock = engine::CreateUIObject("Lock", &button->transform());
    auto* lockRect = lock->GetComponent<engine::RectTransform>();
    lockRect->SetAnchors({0, 0}, {1, 1});
    lockRect->SetSizeDelta({0, 0});
    lockRect->SetPivot({0.5f, 0.5f});
    lockRect->SetAnchoredPosition({0, 0});
    auto* shade = lock->AddComponent<engine::Image>();
    shade->SetColor({0.05f, 0.06f, 0.09f, 0.75f});
    shade->SetRaycastTarget(false);  // the button's own lock is what refuses the click
    hud::Icon(*lock, "LockedSlot", 40);
    level->Lock.Reset(lock);
    // Three stars centred under the button at x -62, 0 and 62, stored from left to right. They
    // start hidden, so a level without a result shows none.
    for (int i = 0; i < 3; ++i) {
        GameObject* star = engine::CreateUIObject(("Star" + std::to_string(i + 1)).c_str(), &sample->transform());
        hud::Place(*star, {0.5f, 0}, {-62.0f + 62.0f * i, 0}, {56, 56});
        star->AddComponent<engine::Image>()->SetSprite("Star");
        star->SetActive(false);
        level->Stars.emplace_back(star);
    }
    // Switched off once it is complete, so the pattern itself is not seen on the page.
    sample->SetActive(false);

    GameObject* list = engine::CreateUIObject("List", &panel->transform());
    hud::Place(*list, {0.5f, 0.5f}, {0, 20}, {1500, 240});
    // Buttons 200 wide at this pitch leave gaps of 40. Six take 1400 units, which fits the list's
    // 1500; more levels need a smaller pitch or a wider list.
    list->AddComponent<LevelRow>()->pitch = 240;
    auto* select = screen.AddComponent<LevelSelectManager>();
    select->List.Reset(&list->transform());
    select->PanelManager.Reset(&panels);
    select->LoadingPanel.Reset(&loading);
    select->LevelButtonPrefab.Reset(level);
    select->LevelsCount = MainMenu::kLevelsCount;

    engine::Button* back = hud::ButtonWith(*panel, "Back", {0.5f, 0}, {0, 130}, {300, 90}, "Back", {0.24f, 0.26f, 0.32f, 1});
    back->gameObject().AddComponent<BackButton>();
    engine::Ref<MenuPanelManager> panelsRef(&panels);
    engine::Ref<engine::Animator> homeRef(&home);
    back->OnClick().AddListener(panels, [panelsRef, homeRef] {
        if (panelsRef && homeRef) panelsRef->OpenPanel(homeRef.Get());
    });
    panel->SetActive(false);
    return animator;
}
}  // namespace

void BuildMenuScene(engine::Scene) {
    MApplication::instance();
    MenuMusic();
    GameObject* root = GameObject::Create("MainMenu");
    // A start whose device check is still owed goes to the check first.
    root->AddComponent<PerformanceDetectingManager>();
    auto* menu = root->AddComponent<MainMenu>();

    GameObject* screen = Screen("MainMenuUI", {0.05f, 0.07f, 0.12f, 1});
    auto* panels = screen->AddComponent<MenuPanelManager>();
    GameObject* home = FullScreen(*screen, "Home");
    auto* homePanel = home->AddComponent<engine::Animator>();
    panels->FirstOpen.Reset(homePanel);
    // Update uses this page to decide whether Enter may start the game.
    menu->home.Reset(home);
    hud::Label(*home, "Title", {0.5f, 1}, {0, -170}, {1400, 120}, "OPEN CITY", 96)->SetFontStyle(engine::Text::FontStyle::Bold);
    hud::Label(*home, "CoinsLabel", {0, 1}, {40, -40}, {200, 60}, "Coins", 34, engine::TextAnchor::MiddleLeft);
    menu->TotalCoins.Reset(hud::Label(*home, "TotalCoins", {0, 1}, {240, -40}, {260, 60}, "0", 40, engine::TextAnchor::MiddleLeft));
    hud::Label(*home, "GemsLabel", {0, 1}, {40, -110}, {200, 60}, "Gems", 34, engine::TextAnchor::MiddleLeft);
    menu->totalGems.Reset(hud::Label(*home, "TotalGems", {0, 1}, {240, -110}, {260, 60}, "0", 40, engine::TextAnchor::MiddleLeft));

    // The mode actions are static functions, hence plain function pointers; the links further down
    // are member functions and need the menu to be called on.
    struct Mode {
        const char* name;
        const char* text;
        float x;
        void (*act)();
    };
    const Mode modes[] = {{"OpenWorldMode", "Open world", -460, &MainMenu::SetModeToBasicOpenWorld},
                          {"ZombieMode", "Zombies", 0, &MainMenu::ActivateZombieMode},
                          {"DinosaurMode", "Dinosaurs", 460, &MainMenu::ActivateDinosaurMode}};
    for (const Mode& mode : modes) {
        engine::Button* b = hud::ButtonWith(*home, mode.name, {0.5f, 0.5f}, {mode.x, 60}, {400, 120}, mode.text, {0.24f, 0.26f, 0.32f, 1});
        // Copies the pointer out of the table. The table is local and gone by the time of a click,
        // so capturing mode by reference would dangle.
        OnClick(b, *menu, [act = mode.act](MainMenu&) { act(); });
    }
    engine::Button* play = hud::ButtonWith(*home, "PlayButton", {0.5f, 0.5f}, {0, -170}, {560, 150}, "PLAY", {0.16f, 0.55f, 0.25f, 1});
    OnClick(play, *menu, [](MainMenu& m) { m.PlayBtn(); });
    hud::Label(*home, "Hint", {0.5f, 0}, {0, 50}, {1400, 50}, "Click Play or press Enter", 30);
    struct Link {
        const char* name;
        const char* text;
        float x;
        void (MainMenu::*act)();
    };
    const Link links[] = {{"MoreGames", "More games", -620, &MainMenu::MoreFunBtn},
                          {"Privacy", "Privacy", -320, &MainMenu::PrivacyPolicy},
                          {"RateUs", "Rate us", 320, &MainMenu::RateUsBtn}};
    for (const Link& link : links) {
        engine::Button* b = hud::ButtonWith(*home, link.name, {0.5f, 0}, {link.x, 130}, {260, 70}, link.text, {0.18f, 0.2f, 0.26f, 1});
        OnClick(b, *menu, [act = link.act](MainMenu& m) { (m.*act)(); });
    }
    engine::Button* quit = hud::ButtonWith(*home, "Quit", {1, 1}, {-120, -50}, {200, 70}, "Quit", {0.4f, 0.16f, 0.16f, 1});
    OnClick(quit, *menu, [](MainMenu&) { MainMenu::CloseApplication(); });

    // The story: its panel types the lines; after them (or Skip) the intro.
    GameObject* storyPanel = FullScreen(*screen, "StoryBoard");
    storyPanel->AddComponent<engine::Image>()->SetColor({0.02f, 0.02f, 0.05f, 0.97f});
    // Switched off before storyBoard is added, so OnEnable waits for the Story button and by then
    // finds its lines and text box filled in.
    storyPanel->SetActive(false);
    auto* story = storyPanel->AddComponent<storyBoard>();
    story->instructions = {"Three days ago I came back to the city.", "Nobody here remembers my name.",
                           "Soon everybody will."};
    story->DialogText.Reset(hud::Label(*storyPanel, "DialogText", {0.5f, 0.5f}, {0, 80}, {1500, 160}, "", 52));
    engine::Button* next = hud::ButtonWith(*storyPanel, "Next", {0.5f, 0.5f}, {170, -160}, {300, 100}, "Next", {0.16f, 0.55f, 0.25f, 1});
    OnClick(next, *story, [](storyBoard& b) { b.btnNext(); });
    engine::Button* skipStory = hud::ButtonWith(*storyPanel, "Skip", {0.5f, 0.5f}, {-170, -160}, {300, 100}, "Skip");
    OnClick(skipStory, *story, [](storyBoard& b) { b.btnSkip(); });
    engine::Button* storyButton = hud::ButtonWith(*home, "StoryButton", {0.5f, 0.5f}, {-480, -170}, {300, 100}, "Story", {0.24f, 0.26f, 0.32f, 1});
    engine::Ref<GameObject> panelRef(storyPanel);
    // Showing the panel is all it takes: storyBoard starts itself in OnEnable.
    OnClick(storyButton, *menu, [panelRef](MainMenu&) {
        if (GameObject* p = panelRef.Get()) p->SetActive(true);
    });

    GameObject* cover = FullScreen(*screen, "Loading");
    cover->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.85f});
    auto* coverPanel = cover->AddComponent<engine::Animator>();
    hud::Label(*cover, "Text", {0.5f, 0.5f}, {0, 0}, {800, 100}, "Loading...", 56);
    cover->SetActive(false);
    menu->loading.Reset(cover);

    // Built after the cover because the level list needs the cover's animator, and this puts it
    // last among the siblings until the next step moves it.
    engine::Animator* levels = LevelsPanel(*screen, *panels, *homePanel, *coverPanel);
    // The level list over the menu, under the loading cover that follows a chosen level.
    levels->transform().SetSiblingIndex(cover->transform().GetSiblingIndex());
    engine::Button* levelsButton = hud::ButtonWith(*home, "LevelsButton", {0.5f, 0.5f}, {480, -170}, {300, 100}, "Levels", {0.24f, 0.26f, 0.32f, 1});
    engine::Ref<MenuPanelManager> panelsRef(panels);
    engine::Ref<engine::Animator> levelsRef(levels);
    OnClick(levelsButton, *menu, [panelsRef, levelsRef](MainMenu&) {
        if (panelsRef && levelsRef) panelsRef->OpenPanel(levelsRef.Get());
    });
    // The panel manager opens the first page when it starts: the menu's own, or the level list
    // when the scene before asked for it.
    home->SetActive(false);
    auto* preset = screen->AddComponent<MenuPreSetter>();
    preset->PanelManager.Reset(panels);
    preset->LevelsPanel.Reset(levels);
}

void BuildIntroScene(engine::Scene) {
    auto* intro = GameObject::Create("CutsceneManagerNew")->AddComponent<CutsceneManagerNew>();
    GameObject* screen = Screen("IntroUI", {0.02f, 0.02f, 0.04f, 1});
    GameObject* cutscene = engine::CreateUIObject("Cutscene", &screen->transform());
    hud::Place(*cutscene, {0.5f, 0.5f}, {0, 60}, {1500, 400});
    hud::Label(*cutscene, "Line", {0.5f, 0.5f}, {0, 60}, {1500, 120}, "The city never sleeps.", 64);
    hud::Label(*cutscene, "Line2", {0.5f, 0.5f}, {0, -60}, {1500, 100}, "Tonight it is yours.", 48);
    // Hidden until CutsceneManagerNew::Start shows it.
    cutscene->SetActive(false);
    intro->Cutscene.Reset(cutscene);
    engine::Button* skip = hud::ButtonWith(*screen, "SkipCutscene", {1, 0}, {-190, 100}, {320, 110}, "Skip", {0.24f, 0.26f, 0.32f, 1});
    OnClick(skip, *intro, [](CutsceneManagerNew& c) { c.SkipCutsceneSimple(); });
    intro->SkipCutscene.Reset(&skip->gameObject());
    // Stands on exactly the same spot as the plain skip. Start leaves one of the two active, so
    // they don't overlap on screen.
    engine::Button* skipAd = hud::ButtonWith(*screen, "SkipCutscenWithAd", {1, 0}, {-190, 100}, {320, 110}, "Skip (video)",
                                             {0.16f, 0.42f, 0.8f, 1});
    OnClick(skipAd, *intro, [](CutsceneManagerNew& c) { c.SkipCutsceneonVideo(); });
    intro->SkipCutscenWithAd.Reset(&skipAd->gameObject());
    // Created last, so it lies over the text and both skip buttons. Fully opaque, it hides the
    // intro while the city loads.
    GameObject* cover = engine::CreateUIObject("LoadingScreen", &screen->transform());
    auto* rect = cover->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    cover->AddComponent<engine::Image>()->SetColor({0, 0, 0, 1});
    hud::Label(*cover, "Text", {0.5f, 0.5f}, {0, 0}, {800, 100}, "Loading the city...", 56);
    cover->SetActive(false);
    intro->LoadingScreen.Reset(cover);
}

}  // namespace content
