/*
 * Simulates Java class lookup and method calls in memory. Static and instance calls both go
 * through Invoke, which finds the method, journals the call, then throws, runs a body or returns a
 * canned value, and at the end posts the answers set for that method. A class must be defined
 * before methods, static fields or instances are added to it, while results, throws and answers
 * are keyed by plain names and may be set earlier. Failed lookups raise JavaError; setup calls on
 * an undefined class raise std::logic_error.
 */
#include "platform/android/Runtime.h"

#include <nlohmann/json.hpp>

#include "platform/android/GameServices.h"
#include "platform/engine/Engine.h"

namespace android {

namespace {

// Used for a method with neither a body nor a set result. String and Bytes come back empty but not
// null; Object comes back as the null reference, because Value::Object sets the null flag for
// nullptr.
Value DefaultOf(Type type) {
  switch (type) {
    case Type::Int: return Value::Int(0);
    case Type::Boolean: return Value::Bool(false);
    case Type::String: return Value::String(std::string());
    case Type::Bytes: return Value::Bytes(std::vector<uint8_t>());
    case Type::Object: return Value::Object(nullptr);
    case Type::Void: break;
  }
  return Value::Void();
}

// Packs up to three bytes into a 24-bit number and reads it six bits at a time. The two bytes 4D
// 61 give n = 0x4D6100, so digits 19, 22 and 4, then one '=' for the absent byte: "TWE=".
std::string Base64(const std::vector<uint8_t>& in) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t k = 0; k < in.size(); k += 3) {
    uint32_t n = static_cast<uint32_t>(in[k]) << 16;
    if (k + 1 < in.size()) n |= static_cast<uint32_t>(in[k + 1]) << 8;
    if (k + 2 < in.size()) n |= in[k + 2];
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += k + 1 < in.size() ? kDigits[(n >> 6) & 63] : '=';
    out += k + 2 < in.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

nlohmann::ordered_json ArgJson(const Value& v) {
  nlohmann::ordered_json j;
  j["type"] = TypeName(v.type);
  // Must come before the switch: a null Object has no obj to dereference for its class name and
  // id.
  if (v.null) {
    j["value"] = nullptr;
    return j;
  }
  switch (v.type) {
    case Type::Int: j["value"] = v.i; break;
    case Type::Boolean: j["value"] = v.b; break;
    case Type::String: j["value"] = v.s; break;
    case Type::Bytes: j["value"] = Base64(v.bytes); break;
    case Type::Object: j["value"] = v.obj->className + "@" + std::to_string(v.obj->id); break;
    case Type::Void: j["value"] = nullptr; break;
  }
  return j;
}

}  // namespace

Runtime& Runtime::Get() {
  // Services are installed once, on the first call. The installer gets r directly, because calling
  // Get from inside it would re-enter the initialization of this static. After a Reset, Get does
  // not install them again.
  static Runtime& runtime = [] -> Runtime& {
    static Runtime r;
    InstallGameServices(kDefaultPublisherClass, r);
    return r;
  }();
  return runtime;
}

// The live reference count is left alone, since clearing the tables does not release references
// that are still held.
void Runtime::Reset() {
  classes_.clear();
  results_.clear();
  throws_.clear();
  answers_.clear();
  journal_.clear();
  CloseJournalFile();
  nextInstance_ = 1;
}

// The lookup creates the class if it is absent; defining it again keeps its methods and static
// fields.
void Runtime::DefineClass(const std::string& name) { classes_[name]; }

void Runtime::DefineMethod(const std::string& className, MethodDef method) {
  auto it = classes_.find(className);
  if (it == classes_.end()) throw std::logic_error("DefineMethod: no class " + className);
  for (auto& m : it->second.methods) {
    // The result type is not part of the match, so a redefinition may change it. A static and an
    // instance method with the same name and parameters stay separate entries.
    if (m.name == method.name && m.params == method.params && m.isStatic == method.isStatic) {
      m = std::move(method);
      return;
    }
  }
  it->second.methods.push_back(std::move(method));
}

void Runtime::SetStaticField(const std::string& className, const std::string& field, Value value) {
  auto it = classes_.find(className);
  if (it == classes_.end()) throw std::logic_error("SetStaticField: no class " + className);
  it->second.staticFields[field] = std::move(value);
}

std::shared_ptr<Instance> Runtime::NewInstance(const std::string& className) {
  RequireClass(className);
  auto obj = std::make_shared<Instance>();
  obj->className = className;
  obj->id = nextInstance_++;
  return obj;
}

bool Runtime::HasClass(const std::string& name) const { return classes_.count(name) > 0; }

void Runtime::RequireClass(const std::string& name) const {
  if (!HasClass(name)) throw JavaError(JavaError::Kind::ClassNotFound, "java.lang.ClassNotFoundException: " + name);
}

void Runtime::SetResult(const std::string& className, const std::string& method, Value value) {
  // Keyed without parameter types, so all overloads share one result. Neither the class nor the
  // value's type is checked here.
  results_[{className, method}] = std::move(value);
}

void Runtime::SetThrows(const std::string& className, const std::string& method, const std::string& text) {
  if (text.empty()) throws_.erase({className, method});
  else throws_[{className, method}] = text;
}

void Runtime::SetAnswers(std::vector<AnswerRule> rules) { answers_ = std::move(rules); }
void Runtime::AddAnswer(AnswerRule rule) { answers_.push_back(std::move(rule)); }

bool Runtime::OpenJournalFile(const std::string& path, std::string* error) {
  // Opening a stream that is already open fails, so the previous file is closed first.
  CloseJournalFile();
  journalFile_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!journalFile_) {
    if (error) *error = "cannot write the journal file " + path;
    return false;
  }
  return true;
}

void Runtime::CloseJournalFile() {
  if (journalFile_.is_open()) journalFile_.close();
  // Drops the error state a failed open or write leaves behind, which would otherwise stick to the
  // stream.
  journalFile_.clear();
}

std::string Runtime::JournalLine(const JournalEntry& e) {
  nlohmann::ordered_json j;
  j["class"] = e.className;
  j["static"] = e.isStatic;
  j["method"] = e.method;
  // Set explicitly so that a call without arguments is written as [] and not as null.
  j["args"] = nlohmann::ordered_json::array();
  for (const auto& a : e.args) j["args"].push_back(ArgJson(a));
  // Indent -1 keeps the entry on one line. Bytes that are not valid UTF-8 are replaced; the
  // default handler would throw in the middle of a call.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Types must be equal, with no conversions; a null String still has type String and matches a
// String parameter. The returned reference points into the class's method list, so it may dangle
// once a method is added.
const MethodDef& Runtime::Find(const std::string& className, const std::string& method, const Args& args,
                               bool isStatic) const {
  RequireClass(className);
  const auto& cls = classes_.at(className);
  for (const auto& m : cls.methods) {
    if (m.name != method || m.isStatic != isStatic || m.params.size() != args.size()) continue;
    bool match = true;
    for (size_t k = 0; k < args.size() && match; ++k) match = m.params[k] == args[k].type;
    if (match) return m;
  }
  throw JavaError(JavaError::Kind::NoSuchMethod, std::string("java.lang.NoSuchMethodError: no ") +
                                                     (isStatic ? "static " : "") + "method " + method +
                                                     Signature(args) + " in class " + className);
}

Value Runtime::Invoke(const std::string& className, const std::shared_ptr<Instance>& self, const std::string& method,
                      const Args& args, bool isStatic) {
  const MethodDef& def = Find(className, method, args, isStatic);
  MethodBody body = def.body;  // a body may redefine methods while it runs
  // Copied along with the body, because def may no longer be valid after the body has run.
  Type result = def.result;
  // Recorded before anything can throw or run, so a throwing call is still journaled and calls
  // made by the body follow their caller. A failed lookup has already left through Find and is not
  // recorded.
  Record({className, isStatic, method, args});
  // A set throw wins over both a body and a set result, and skips the answers.
  if (auto t = throws_.find({className, method}); t != throws_.end())
    throw JavaError(JavaError::Kind::Thrown, t->second);
  Value out;
  if (body) {
    out = body(self, args);
  } else if (auto r = results_.find({className, method}); r != results_.end()) {
    out = r->second;
  } else {
    out = DefaultOf(result);
  }
  // Runs after the body, so a body that throws posts nothing, and a rule the body adds for this
  // method already applies to this call.
  Answer(className, method);
  return out;
}

Value Runtime::CallStatic(const std::string& className, const std::string& method, const Args& args) {
  return Invoke(className, nullptr, method, args, true);
}

Value Runtime::Call(const std::shared_ptr<Instance>& self, const std::string& method, const Args& args) {
  // Checked before self is dereferenced for its class name; such a call never reaches the journal.
  if (!self) throw JavaError(JavaError::Kind::NullPointer, "java.lang.NullPointerException: " + method + " on null");
  return Invoke(self->className, self, method, args, false);
}

Value Runtime::GetStatic(const std::string& className, const std::string& field) const {
  RequireClass(className);
  const auto& fields = classes_.at(className).staticFields;
  auto it = fields.find(field);
  if (it == fields.end())
    throw JavaError(JavaError::Kind::NoSuchField, "java.lang.NoSuchFieldError: " + field + " in class " + className);
  return it->second;
}

void Runtime::Record(JournalEntry entry) {
  if (journalFile_.is_open()) {
    // Written before the entry is moved into journal_ below, and flushed per call so the line does
    // not wait in the stream's buffer.
    journalFile_ << JournalLine(entry) << '\n';
    journalFile_.flush();
  }
  journal_.push_back(std::move(entry));
}

void Runtime::Answer(const std::string& className, const std::string& method) {
  auto* e = engine::Engine::TryCurrent();
  // Without a current engine the answers are dropped, not kept for later.
  if (!e) return;
  for (const auto& r : answers_)
    if (r.className == className && r.method == method) e->PostMessage(r.object, r.message, r.text, r.frames);
}

}  // namespace android
