#include "AndroidSide.h"

#include <fstream>
#include <sstream>

#include "platform/android/GameServices.h"
#include "platform/android/Runtime.h"
#include "sdk/QoGameSdk.h"

namespace client {

bool SetUpAndroidSide(const ClientOptions& o, std::string* error) {
  auto& rt = android::Runtime::Get();
  rt.Reset();
  android::InstallGameServices(AppFramework::QoConfig::SDK_JAVA_CLASS);
  std::vector<android::AnswerRule> rules = android::DefaultAnswers(AppFramework::QoConfig::SDK_JAVA_CLASS);
  if (!o.androidAnswers.empty()) {
    std::ifstream in(o.androidAnswers, std::ios::binary);
    if (!in) {
      *error = "--android-answers: cannot read " + o.androidAnswers;
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!android::ParseAnswers(text.str(), &rules, &why)) {
      *error = "--android-answers " + o.androidAnswers + ": " + why;
      return false;
    }
  }
  rt.SetAnswers(std::move(rules));
  if (!o.androidJournal.empty()) {
    std::string why;
    if (!rt.OpenJournalFile(o.androidJournal, &why)) {
      *error = "--android-journal: " + why;
      return false;
    }
  }
  return true;
}

void EndAndroidSide() { android::Runtime::Get().CloseJournalFile(); }

}  // namespace client
