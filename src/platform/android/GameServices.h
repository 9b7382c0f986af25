// The Android side the game relies on: the in-house SDK bridge and the analytics bridge singletons,
// the publisher SDK's singleton (its class name is the build's), the engine's player class with its
// static "currentActivity", and the game activity with its methods. Each method has the Java
// signature the game calls; what it does beyond returning a value and answering by the rules of the
// runtime is the simulated side's own.
#pragma once
#include <string>
#include <vector>

#include "platform/android/Runtime.h"

namespace android {

inline constexpr const char* kVellSdkClass = "com.k7.dorvsdk.VellSDK";
inline constexpr const char* kAnalyticsSdkClass = "com.k7.dorvsdk.TDAnalyticsSDK";
// The engine's player class and the class of its current activity.
inline constexpr const char* kPlayerClass = "org.headless.engine.Player";
inline constexpr const char* kActivityClass = "org.headless.engine.GameActivity";
// The object the game's answers go to, and the method of its native messages.
inline constexpr const char* kAnswerObject = "GameManager";
inline constexpr const char* kNativeMessage = "ReceiveNotifyFromSDK";

// The publisher singleton's class name until the build sets its own.
inline constexpr const char* kDefaultPublisherClass = "com.k7.publisher.GameSdk";

// Registers every class above in the runtime (replacing what was there under those names), with
// the publisher singleton under publisherClass. Sets the activity's default results. The runtime
// starts with them installed under kDefaultPublisherClass.
void InstallGameServices(const std::string& publisherClass, Runtime& rt = Runtime::Get());

// Tests: a fresh Android side, as the process starts with it (nothing journaled, no answers).
void ResetGameServices(const std::string& publisherClass = kDefaultPublisherClass);

// The client's answers when none are given: a login, a payment, a currency query and a binding
// succeed; the activity reports API level 33; the publisher SDK initialises, reports its
// configuration and logs in.
std::vector<AnswerRule> DefaultAnswers(const std::string& publisherClass);

// Answer rules from a JSON list of {"class", "method", "object", "message", "text", "frames"}
// ("object" defaults to "GameManager", "frames" to 1); false with *error on a malformed list.
bool ParseAnswers(const std::string& json, std::vector<AnswerRule>* rules, std::string* error);

}  // namespace android
