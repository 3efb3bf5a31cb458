#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/StoreSimulator.h"

#include "PlatformTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"

#include <SDL.h>

using namespace glint;

namespace {
// "outcome" decides how a purchase is answered, and a product without one completes. "broken" has
// a number where the price text belongs, so three of the four products load. "coins_big" shows
// that a title is optional.
const char* CATALOG = R"({"products": [
    {"id": "no_ads", "title": "Remove ads", "price": "US$2.99", "priceMicros": 2990000, "currency": "USD"},
    {"id": "coins_big", "price": "9,99 €", "currency": "EUR", "outcome": "pending"},
    {"id": "broken", "price": 3},
    {"id": "declined", "price": "$1", "outcome": "fail"}
]})";
}

TEST(StoreSimulator, CatalogueGivesLocalizedPricesAndSkipsBadProducts) {
    Engine engine;
    FrameScheduler scheduler(engine);
    StoreSimulator store(scheduler, 0, nullptr);
    ASSERT_TRUE(store.LoadCatalogJson(CATALOG));
    EXPECT_EQ(store.Products().size(), 3u);
    ASSERT_TRUE(store.Product("coins_big"));
    EXPECT_EQ(store.Product("coins_big")->price, "9,99 €");
    EXPECT_EQ(store.Product("no_ads")->priceMicros, 2990000);
    EXPECT_EQ(store.Product("broken"), nullptr);
    // A refused catalogue also drops the products loaded before it, so a failed load leaves the
    // store empty rather than stale.
    EXPECT_FALSE(store.LoadCatalogJson("[1, 2]"));
    EXPECT_TRUE(store.Products().empty());
}

TEST(StoreSimulator, CompletedPurchasesAreReportedOnce) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    FrameScheduler scheduler(engine);
    // The answer delay is 100 ms, about 6 frames at 60 a second, so the 10-frame runs below leave
    // room to spare.
    StoreSimulator store(scheduler, 100, nullptr);
    ASSERT_TRUE(store.LoadCatalogJson(CATALOG));

    std::vector<std::string> answers, reported;
    auto answer = [&](const StorePurchase& p) { answers.push_back(p.productId + ":" + PurchaseStateName(p.state)); };
    store.Purchase("no_ads", answer);
    store.Purchase("declined", answer);
    // An id missing from the catalogue still gets an answer, a failure, so a caller waiting for
    // the callback is not left hanging.
    store.Purchase("unknown", answer);
    store.Purchase("coins_big", answer);
    EXPECT_TRUE(answers.empty());  // after the store's delay, on the main thread
    engine.Run(10);
    EXPECT_EQ(answers,
              (std::vector<std::string>{"no_ads:complete", "declined:fail", "unknown:fail", "coins_big:pending"}));

    // A second purchase of a product whose payment is pending fails.
    store.Purchase("coins_big", answer);
    engine.Run(10);
    EXPECT_EQ(answers.back(), "coins_big:fail");

    // The pending one completes while nobody listens: held, then reported once to the listener.
    ASSERT_EQ(store.Pending().size(), 1u);
    // Copied by value, because settling removes the purchase from the pending list and the id is
    // needed again afterwards.
    std::string order = store.Pending()[0].orderId;
    EXPECT_TRUE(store.SettlePending(order, true));
    // An order can be settled only once; the second call finds nothing pending and returns false.
    EXPECT_FALSE(store.SettlePending(order, true));
    store.SetPurchaseListener([&](const StorePurchase& p) { reported.push_back(p.orderId); });
    // No frame runs between these calls and the check, so the held purchase is handed over inside
    // SetPurchaseListener. Setting a listener again must not deliver it again, or the player would
    // be credited twice.
    store.SetPurchaseListener([&](const StorePurchase& p) { reported.push_back(p.orderId); });
    EXPECT_EQ(reported, std::vector<std::string>{order});
    EXPECT_TRUE(store.Pending().empty());
}

TEST(DesktopPlatform, WiresTheStandInsFromTheDataFolderAndTheCommandLine) {
    test::TempDir dir;
    WriteFileAtomic(dir / "platform.json", R"({"ads": {"delayMs": 100, "videoAnswer": "skipped"}, "channel": "itch"})");
    WriteFileAtomic(dir / "store.json", CATALOG);
    WriteFileAtomic(dir / "system.properties", "debug.app.items=5\n");
    std::vector<std::string> errors;
    // "--unknown x" adds no error: options the platform does not know are passed over, while bad
    // values for known ones are reported.
    PlatformSettings s = LoadPlatformSettings(
        dir.path(), {"--ads-video", "never", "--prop", "debug.app.abtest=1", "--unknown", "x"}, &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(s.ads.videoAnswer, AdAnswer::Never);  // the command line beats the file
    EXPECT_EQ(s.ads.delayMs, 100);
    s.fileDialog = "/nonexistent/dialog";  // no dialog window in tests: picks wait for a drop

    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    {
        // The inner scope destroys this platform before Current() is checked for null and before a
        // second one is built.
        DesktopPlatform platform(engine, s);
        EXPECT_EQ(DesktopPlatform::Current(), &platform);
        ASSERT_NE(platform.sdk(), nullptr);
        EXPECT_EQ(platform.sdk()->GetChannel(), "itch");
        EXPECT_EQ(platform.store().Products().size(), 3u);
        // One value comes from the system.properties file and the other from --prop; both end up
        // in the same process-wide instance.
        EXPECT_EQ(SystemProperties::Instance().Get("debug.app.items"), "5");
        EXPECT_EQ(SystemProperties::Instance().Get("debug.app.abtest"), "1");

        int lowMemory = 0;
        platform.device().AddLowMemoryListener([&] { ++lowMemory; });
        // Events are handed straight to HandleEvent, so the results can be checked at once without
        // SDL's queue or a window.
        SDL_Event e{};
        e.type = SDL_APP_LOWMEMORY;
        platform.HandleEvent(e);
        EXPECT_EQ(lowMemory, 1);

        std::string photo = dir / "drop.png";
        ASSERT_TRUE(SavePng(photo, test::Gradient(4, 4)));
        std::string picked;
        // With no dialog program to start, the pick stays open until a file is dropped, and the
        // drop then answers it within HandleEvent.
        platform.gallery().PickImage([&](const std::string& p) { picked = p; });
        ASSERT_TRUE(platform.gallery().picking());
        e.type = SDL_DROPFILE;
        // The event only borrows the string's buffer, so photo has to outlive the call.
        e.drop.file = photo.data();
        platform.HandleEvent(e);
        EXPECT_EQ(picked, photo);
    }
    EXPECT_EQ(DesktopPlatform::Current(), nullptr);
    // The properties outlive the platform that loaded them and would leak into later tests.
    SystemProperties::Instance().Clear();

    s.onDevice = false;
    DesktopPlatform offDevice(engine, s);
    EXPECT_EQ(offDevice.sdk(), nullptr);  // the bridge falls back to its off-device defaults
}

TEST(PlatformSettings, BadValuesAreReportedAndDefaultsKept) {
    PlatformSettings s;
    // The result is false if any value is bad, but each value is judged by itself: the two wrong
    // ones keep their defaults and onDevice is still applied.
    EXPECT_FALSE(
        ApplyPlatformSettingsJson(R"({"ads": {"delayMs": "slow", "videoAnswer": "maybe"}, "onDevice": false})", s));
    EXPECT_EQ(s.ads.delayMs, 1500);
    EXPECT_EQ(s.ads.videoAnswer, AdAnswer::Watched);
    EXPECT_FALSE(s.onDevice);  // the good values still apply
    EXPECT_FALSE(ApplyPlatformSettingsJson("{oops", s));

    std::vector<std::string> errors;
    // Four errors: a negative delay, an unknown video answer, a property without "=", and
    // --pngquant with no value after it. --no-video is valid and takes effect among them.
    ApplyPlatformOptions({"--ad-delay", "-5", "--ads-video=sometimes", "--prop", "novalue", "--no-video", "--pngquant"},
                         s, &errors);
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_FALSE(s.ads.videoAvailable);
    // Values are accepted both after "=" and as the next argument.
    ApplyPlatformOptions({"--ad-delay=250", "--offline", "--country", "de"}, s, &errors);
    EXPECT_EQ(s.ads.delayMs, 250);
    EXPECT_FALSE(s.networkAvailable);
    EXPECT_EQ(s.country, "de");
}

TEST(DeviceFacts, LocaleCodesAndSettings) {
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
    };
    // Encoding and modifier suffixes are dropped, and "C" and "POSIX" name no language. In
    // "zh-Hans_CN" the part after the language is a script, so the country stays empty instead of
    // becoming "Hans".
    for (Case c : {Case{"pt_BR.UTF-8", "pt", "BR"}, Case{"de_DE@euro", "de", "DE"}, Case{"C", "", ""},
                   Case{"POSIX", "", ""}, Case{"en", "en", ""}, Case{"", "", ""}, Case{"zh-Hans_CN", "zh", ""}}) {
        SCOPED_TRACE(c.locale);
        std::string lang, country;
        ParseLocaleName(c.locale, lang, country);
        EXPECT_EQ(lang, c.language);
        EXPECT_EQ(country, c.country);
    }
    PlatformSettings s;
    // Given in lower case to show that Country() returns upper case.
    s.country = "fr";
    s.ramMb = 2048;
    DeviceFacts facts(s, nullptr);
    EXPECT_EQ(facts.Country(), "FR");
    EXPECT_EQ(facts.RamMb(), 2048);
    EXPECT_FALSE(OpenUrl("market://details?id=org.example.app"));  // no store program here
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    facts.Vibrate();
    EXPECT_EQ(facts.vibrationCount(), 1);
}

TEST(DeviceFacts, ToastsShowOneAtATimeAndGoAway) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    FrameScheduler scheduler(engine);
    DeviceFacts facts(PlatformSettings{}, &scheduler);
    std::vector<std::string> seen;
    facts.SetToastListener([&](const ToastMessage* t) { seen.push_back(t ? t->text : "-"); });
    // 0.5 s is 30 frames, so this toast would end near frame 30. The second starts at frame 10 and
    // ends near frame 40. The check at frame 35 falls between the two, where a leftover first
    // timer would already have removed "Saved".
    facts.ShowToast("Press again to exit", 0.5);
    engine.Run(10);
    facts.ShowToast("Saved", 0.5);  // replaces the first, whose timer no longer ends this one
    engine.Run(25);
    ASSERT_NE(facts.currentToast(), nullptr);
    EXPECT_EQ(facts.currentToast()->text, "Saved");
    engine.Run(10);
    EXPECT_EQ(facts.currentToast(), nullptr);
    // The replacement goes straight from one text to the next; the listener hears null only when
    // no toast is left.
    EXPECT_EQ(seen, (std::vector<std::string>{"Press again to exit", "Saved", "-"}));
}
