/*
 * Gives profile tests a clean start and end. SetUp resets the process state before joining the
 * framework hooks; TearDown drops the two singletons before closing the store they work on, so the
 * next test's Instance() calls load afresh.
 */
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "content/FrameworkHooks.h"
#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/GameCurrency.h"
#include "framework/Preferences.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ProcessState.h"

// A fresh in-memory preference store per test, with the per-process objects dropped.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        content::JoinFrameworkHooks();
    }
    void TearDown() override {
        Preferences::DestroyInstance();
        GameCurrency::DestroyInstance();
        engine::PlayerPrefs::Close();
    }

    static engine::PreferenceStore& Store() { return engine::PlayerPrefs::Store(); }
    // The marker text tells a missing key from an empty string.
    static std::string Text(const std::string& key) { return Store().GetString(key, "<absent>"); }
    static int Saves() { return Store().SaveCount(); }
};
