#include "tools/mchost/session/Reporter.h"

#include <cstdio>

#include "hostsim/objects/CallLog.h"
#include "tools/mchost/session/ComponentInterfaces.h"

namespace mchost {
namespace {

// An identifier in a call's detail is shown by its name.
std::string Readable(const std::string& detail) {
  bool identifier = detail.size() == 36 && detail[8] == '-' && detail[13] == '-' &&
                    detail[18] == '-' && detail[23] == '-';
  return identifier ? IdentifierName(hostsim::FromText(detail.c_str())) : detail;
}

}  // namespace

void Reporter::Check(const catalog::CheckKey& key, bool ok, const std::string& what,
                     const std::string& expected, const std::string& actual) {
  Make(false, key.Id(), ok, what, expected, actual);
}

void Reporter::CheckFollowing(const catalog::CheckKey& key, bool ok, const std::string& what,
                              const std::string& expected, const std::string& actual) {
  Make(true, key.Id(), ok, what, expected, actual);
}

void Reporter::Make(bool following, std::string id, bool ok, const std::string& what,
                    const std::string& expected, const std::string& actual) {
  FlushCalls();
  bool consequence = following && !ok && !firstFailure_.empty();
  if (!ok && firstFailure_.empty()) firstFailure_ = what;
  Write(Event::Check(ok, what, expected, actual, group_, consequence ? firstFailure_ : "",
                     std::move(id)));
}

void Reporter::Note(const std::string& text) {
  FlushCalls();
  Write(Event::Note(text));
}

void Reporter::Answer(const std::string& text) {
  FlushCalls();
  Write(Event::Answer(text));
}

void Reporter::Unbound(const std::string& text) {
  FlushCalls();
  Write(Event::Unbound(text));
}

void Reporter::Done() {
  FlushCalls();
  Write(Event::Done());
}

void Reporter::FlushCalls() {
  const auto& calls = hostsim::CallLog::Get().Calls();
  if (flushed_ > calls.size()) flushed_ = 0;  // the log was cleared
  for (; flushed_ < calls.size(); ++flushed_) {
    const hostsim::CallRecord& call = calls[flushed_];
    Write(Event::Call(call.depth, call.object, call.operation, Readable(call.detail)));
  }
}

void Reporter::Write(const Event& event) {
  if (captured_) {
    captured_->push_back(Encode(event));
    return;
  }
  // Written at once: a plug-in that crashes next must not take the report with it. The
  // line feed first ends anything the plug-in may have printed without one.
  std::string line = "\n" + Encode(event) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace mchost
