// The simulated Android side: Java classes registered by fully qualified name with static and
// instance methods looked up by name and argument types, static fields, instances, a journal of every
// call in order, and answers posted as engine messages to a scene object after a number of frames.
// Main thread only, like every call into the real bridge. Code reaches it through the proxies of
// Proxy.h, which count the live references.
#pragma once
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/android/Value.h"

namespace android {

// What the bridge raises: a class, method or field that the Android side does not have, or an
// exception thrown by a Java method. The text is Java's own form ("java.lang.NoSuchMethodError: ...").
class JavaError : public std::runtime_error {
 public:
  enum class Kind { ClassNotFound, NoSuchMethod, NoSuchField, NullPointer, Thrown };
  JavaError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

using MethodBody = std::function<Value(const std::shared_ptr<Instance>& self, const Args& args)>;

struct MethodDef {
  std::string name;
  bool isStatic = false;
  std::vector<Type> params;
  Type result = Type::Void;
  // Unset: the method returns the value set with SetResult, else 0, false, "" or null by its type.
  MethodBody body;
};

struct JournalEntry {
  std::string className;
  bool isStatic = false;
  std::string method;
  Args args;
};

// When class's method is called, post text to object's method after frames frames.
struct AnswerRule {
  std::string className, method;
  std::string object, message, text;
  int frames = 0;
};

class Runtime {
 public:
  // The process's Android side, with the game's services installed (GameServices.h).
  static Runtime& Get();
  // Forgets every class, instance, result, answer and journal entry, and closes the journal file.
  void Reset();

  // ---- the simulated side ----
  void DefineClass(const std::string& name);
  // The class must be defined; a method of the same name and parameter types is replaced.
  void DefineMethod(const std::string& className, MethodDef method);
  void SetStaticField(const std::string& className, const std::string& field, Value value);
  std::shared_ptr<Instance> NewInstance(const std::string& className);
  bool HasClass(const std::string& name) const;
  // What every method of that name returns from now on (methods with a body of their own ignore it).
  void SetResult(const std::string& className, const std::string& method, Value value);
  // Every later call of that method throws a Java exception with this text; empty stops it.
  void SetThrows(const std::string& className, const std::string& method, const std::string& text);

  // ---- answers ----
  void SetAnswers(std::vector<AnswerRule> rules);
  void AddAnswer(AnswerRule rule);
  const std::vector<AnswerRule>& Answers() const { return answers_; }

  // ---- journal ----
  const std::vector<JournalEntry>& Journal() const { return journal_; }
  void ClearJournal() { journal_.clear(); }
  // From now on every call is also written to the file as one JSON line; false with *error when it
  // cannot be opened.
  bool OpenJournalFile(const std::string& path, std::string* error);
  void CloseJournalFile();
  // {"class":...,"static":...,"method":...,"args":[{"type":...,"value":...}]}; byte arrays as base64.
  static std::string JournalLine(const JournalEntry& entry);

  // ---- the bridge, for the proxies ----
  Value CallStatic(const std::string& className, const std::string& method, const Args& args);
  Value Call(const std::shared_ptr<Instance>& self, const std::string& method, const Args& args);
  Value GetStatic(const std::string& className, const std::string& field) const;
  void RequireClass(const std::string& name) const;  // JavaError when missing

  // Bridge references (class proxies and object references) not yet released.
  int LiveReferences() const { return liveRefs_; }
  void AdjustLiveReferences(int delta) { liveRefs_ += delta; }

 private:
  struct ClassDef {
    std::vector<MethodDef> methods;
    std::map<std::string, Value> staticFields;
  };
  const MethodDef& Find(const std::string& className, const std::string& method, const Args& args,
                        bool isStatic) const;
  Value Invoke(const std::string& className, const std::shared_ptr<Instance>& self, const std::string& method,
               const Args& args, bool isStatic);
  void Record(JournalEntry entry);
  void Answer(const std::string& className, const std::string& method);

  std::map<std::string, ClassDef> classes_;
  std::map<std::pair<std::string, std::string>, Value> results_;
  std::map<std::pair<std::string, std::string>, std::string> throws_;
  std::vector<AnswerRule> answers_;
  std::vector<JournalEntry> journal_;
  std::ofstream journalFile_;
  int nextInstance_ = 1;
  int liveRefs_ = 0;
};

}  // namespace android
