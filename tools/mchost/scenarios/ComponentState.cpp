#include "tools/mchost/scenarios/ComponentState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hostsim/model/ComponentOperations.h"
#include "hostsim/objects/GuardedBytes.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

using Bytes = std::vector<uint8_t>;
using Parameters = std::map<uint32_t, hostsim::DeclaredParameter>;
// A value for each parameter, by key.
using Values = std::map<uint32_t, Bytes>;

// The zones before and after a parameter's bytes in the host's buffer, filled so that a
// write outside the value shows.
constexpr size_t kGuardSize = 16;
constexpr uint8_t kGuardFill = 0xFD;

std::string KeyText(uint32_t key) {
  return "parameter " + std::to_string(key);
}

Answer<int32_t> Set(Session& session, void* exchanger, uint32_t key, const Bytes& value) {
  // Exactly the parameter's bytes, before a page nothing may touch: a read past them
  // stops the component in this SetParameter.
  hostsim::GuardedBytes data(value);
  return session.host().Harness().CallSlot<int32_t>(
      "IExDataExchanger::SetParameter(" + std::to_string(key) + ")", exchanger, kSetParameter, key,
      data.Data());
}

// GetParameter(key) into the parameter's bytes between guard zones, the bytes filled first
// with the complement of `want`, so that every byte the component does not write differs
// from it.
struct Read {
  Answer<int32_t> answer;
  Bytes value;
  // Of the value's bytes, those the component wrote; known for a value other than
  // `want`, from a second read into other fill bytes.
  size_t written = 0;
  bool before = false;  // bytes before the value were written
  size_t past = 0;      // how many bytes after it were written
};

Read Get(Session& session, void* exchanger, uint32_t key,
         const hostsim::DeclaredParameter& declared, const Bytes& want) {
  Read read;
  auto into = [&](uint8_t flip) {
    Bytes buffer(kGuardSize + declared.size + kGuardSize, kGuardFill);
    uint8_t* value = buffer.data() + kGuardSize;
    for (uint32_t i = 0; i < declared.size; ++i) value[i] = static_cast<uint8_t>(~want[i] ^ flip);
    read.answer = session.host().Harness().CallSlot<int32_t>(
        "IExDataExchanger::GetParameter(" + std::to_string(key) + ")", exchanger, kGetParameter,
        key, static_cast<void*>(value));
    read.before = std::any_of(buffer.begin(), buffer.begin() + kGuardSize,
                              [](uint8_t byte) { return byte != kGuardFill; });
    read.past = 0;
    for (size_t i = kGuardSize; i > 0 && !read.past; --i)
      if (value[declared.size + i - 1] != kGuardFill) read.past = i;
    return Bytes(value, value + declared.size);
  };
  read.value = into(0);
  read.written = declared.size;
  if (!hostsim::JudgeSuccess(read.answer).Holds() || read.value == want) return read;
  // A byte that kept its fill in both reads was not written.
  constexpr uint8_t kOtherFlip = 0x55;
  const Bytes again = into(kOtherFlip);
  for (uint32_t i = 0; i < declared.size; ++i)
    read.written -= read.value[i] == static_cast<uint8_t>(~want[i]) &&
                    again[i] == static_cast<uint8_t>(~want[i] ^ kOtherFlip);
  return read;
}

// A parameter read as the host wants it: success (the code `read` answered, if it is one)
// and `want`.
std::string WantText(const hostsim::DeclaredParameter& declared, const Bytes& want,
                     const Read& read) {
  return hostsim::JudgeSuccess(read.answer).want + ", " +
         hostsim::DescribeParameter(declared, want.data());
}

// What a read gave, in the terms of WantText, with what the component wrote wrongly.
std::string ReadText(const Read& read, const hostsim::DeclaredParameter& declared) {
  const hostsim::Judgement judged = hostsim::JudgeSuccess(read.answer);
  std::string text = judged.actual;
  if (!judged.Holds()) return text;
  if (read.written == 0)
    text += ", not written";
  else if (read.written < declared.size)
    text += ", " + hostsim::DescribeParameter(declared, read.value.data()) + " (" +
            std::to_string(read.written) + " of its " + std::to_string(declared.size) +
            " bytes written)";
  else
    text += ", " + hostsim::DescribeParameter(declared, read.value.data());
  if (read.before) text += ", bytes before it written";
  if (read.past) text += ", " + std::to_string(read.past) + " bytes past it written";
  return text;
}

// Each parameter set to its value in `values`, one after the other.
void SetAll(Session& session, void* exchanger, const Values& values) {
  for (const auto& [key, value] : values) Set(session, exchanger, key, value);
}

// Every parameter as the host wants to read it back, and as the component reads it back.
struct State {
  std::string want;
  std::string actual;
};

State ReadAll(Session& session, void* exchanger, const Parameters& parameters,
              const Values& values) {
  State state;
  for (const auto& [key, value] : values) {
    const hostsim::DeclaredParameter& declared = parameters.at(key);
    const std::string prefix = (state.want.empty() ? "" : "; ") + std::to_string(key) + ": ";
    const Read read = Get(session, exchanger, key, declared, value);
    state.want += prefix + WantText(declared, value, read);
    state.actual += prefix + ReadText(read, declared);
  }
  return state;
}

void CompareState(Session& session, const catalog::CheckKey& key, const std::string& what,
                  const State& state) {
  session.report().Compare(key, what, state.want, state.actual);
}

int32_t Call(Session& session, void* face, int slot, const std::string& what) {
  Answer<int32_t> answer = session.host().Harness().CallSlot<int32_t>(what, face, slot);
  return answer.Threw() ? -1 : answer.value;
}

// Each legal value of each parameter, set and read back. Returns the parameters that read
// back as set: the state of the others cannot be told.
Parameters CheckEachValue(Session& session, void* exchanger, const Parameters& parameters) {
  Parameters readable;
  std::string unreadable;
  for (const auto& [key, declared] : parameters) {
    std::string want, actual;
    for (const Bytes& value : declared.values) {
      const hostsim::Judgement set = hostsim::JudgeSuccess(Set(session, exchanger, key, value));
      const Read read = Get(session, exchanger, key, declared, value);
      const std::string separator = want.empty() ? "" : " | ";
      want += separator + "set " + set.want + ", get " + WantText(declared, value, read);
      actual += separator + "set " + set.actual + ", get " + ReadText(read, declared);
    }
    session.report().Compare(
        {"reads-back-{parameter}", std::to_string(key)},
        KeyText(key) + " (" + declared.type + "): each legal value set reads back as it was", want,
        actual);
    if (want == actual)
      readable.emplace(key, declared);
    else
      unreadable += (unreadable.empty() ? "" : ", ") + std::to_string(key);
  }
  if (!unreadable.empty())
    session.report().Note(
        "parameters that do not read back as set take no part in the checks "
        "of the state that follow: " +
        unreadable);
  return readable;
}

// The value of each parameter that differs from `from`'s (the last legal one that does,
// or its only one), so that a state reset to `from` shows.
Values Away(const Parameters& parameters, const Values& from) {
  Values values;
  for (const auto& [key, declared] : parameters) {
    values[key] = declared.values.front();
    auto current = from.find(key);
    for (const Bytes& value : declared.values)
      if (current == from.end() || value != current->second) values[key] = value;
  }
  return values;
}

// The parameters as they are now, read without judging: what a reset would bring back.
Values Current(Session& session, void* exchanger, const Parameters& parameters) {
  Values values;
  for (const auto& [key, declared] : parameters) {
    Read read = Get(session, exchanger, key, declared, Bytes(declared.size, 0));
    if (hostsim::JudgeSuccess(read.answer).Holds()) values[key] = read.value;
  }
  return values;
}

// The extension data buffer: there when GetParamsBufferSize gives it bytes, its bytes
// inside the host memory block it lies in, and, where it lies in host memory and the
// expectations declare parameters, true to what it carries: written back with the bytes of
// an earlier state and announced with ExtensionDataChanged, it brings back that state of
// the parameters it carries and leaves the others as they were.
void CheckBuffer(Session& session, void* exchanger, const Parameters& parameters) {
  Answer<uint32_t> size = session.host().Harness().CallSlot<uint32_t>(
      "IExDataExchanger::GetParamsBufferSize", exchanger, kGetParamsBufferSize);
  Answer<void*> buffer = session.host().Harness().CallSlot<void*>(
      "IExDataExchanger::GetExtensionDataBuffer", exchanger, kGetExtensionDataBuffer);
  if (size.Threw() || buffer.Threw()) return;  // the operations' checks report it
  const std::string bytes = std::to_string(size.value) + " bytes";
  if (!buffer.value) {
    session.report().Check("no-buffer-no-bytes", size.value == 0,
                           "GetParamsBufferSize gives no bytes when there is no extension data "
                           "buffer",
                           "0 bytes, no buffer", bytes + ", no buffer");
    return;
  }
  if (size.value == 0) return;
  const auto& live = session.host().Memory().Live();
  auto block = live.upper_bound(buffer.value);
  const auto* start = static_cast<const uint8_t*>(buffer.value);
  if (block == live.begin() ||
      static_cast<const uint8_t*>((--block)->first) + block->second.size <= start) {
    session.report().Note(
        "the extension data buffer lies outside host memory: the host cannot "
        "tell where its " +
        bytes + " end");
  } else {
    const auto* end = static_cast<const uint8_t*>(block->first) + block->second.size;
    const size_t room = static_cast<size_t>(end - start);
    session.report().Check("buffer-holds-its-bytes", size.value <= room,
                           "the extension data buffer holds the bytes GetParamsBufferSize gives",
                           bytes + " within its block",
                           bytes + " where its block has " + std::to_string(room) + " left");
    if (size.value > room) return;  // writing them would damage the heap
  }
  if (parameters.empty()) return;

  // The buffer is asked for each time its bytes are read or written, as a host does: a
  // component may give its data as it is at the time of asking.
  const auto current = [&] {
    Answer<void*> now = session.host().Harness().CallSlot<void*>(
        "IExDataExchanger::GetExtensionDataBuffer", exchanger, kGetExtensionDataBuffer);
    return now.Threw() ? nullptr : static_cast<uint8_t*>(now.value);
  };
  const Values first = Away(parameters, {});
  SetAll(session, exchanger, first);
  const uint8_t* now = current();
  if (!now) return;
  const Bytes saved(now, now + size.value);
  // What the buffer carries is the component's to choose: a parameter it carries moves its
  // bytes when it is set (or the expectations say the buffer carries it). Each is moved on
  // alone; once the saved bytes are written back, one the buffer carries must be as the
  // bytes had it, and one it does not as it was last set.
  Values want;
  std::string carried;
  Bytes before = saved;
  for (const auto& [key, value] : Away(parameters, first)) {
    Set(session, exchanger, key, value);
    const uint8_t* moved = current();
    if (!moved) return;
    Bytes after(moved, moved + size.value);
    const bool carries = parameters.at(key).inBuffer.value_or(after != before);
    want[key] = carries ? first.at(key) : value;
    if (carries) carried += (carried.empty() ? "" : ", ") + std::to_string(key);
    before = std::move(after);
  }
  uint8_t* again = current();
  if (!again) return;
  std::memcpy(again, saved.data(), saved.size());
  Call(session, exchanger, kExtensionDataChanged, "IExDataExchanger::ExtensionDataChanged");
  CompareState(session, "buffer-brings-parameters-back",
               "the extension data buffer's " + bytes +
                   ", written back, bring back the parameters they carry (" +
                   (carried.empty() ? "none" : carried) + ") and leave the others as set",
               ReadAll(session, exchanger, parameters, want));
}

// A round trip of the life the host gives a component keeps its parameters: set away
// from where they started, then `leave` and `enter`.
void CheckRoundTrip(Session& session, const Faces& faces, const Parameters& parameters,
                    const Values& initial, std::pair<int, const char*> leave,
                    std::pair<int, const char*> enter) {
  const Values away = Away(parameters, initial);
  SetAll(session, faces.exchanger, away);
  Call(session, faces.module, leave.first, std::string("I3DExModule::") + leave.second);
  Call(session, faces.module, enter.first, std::string("I3DExModule::") + enter.second);
  CompareState(session, {"round-trip-{through}", std::string(leave.second) + " " + enter.second},
               std::string(leave.second) + " then " + enter.second + " keep the parameters",
               ReadAll(session, faces.exchanger, parameters, away));
}

// What `self`'s IsEqual answers for `other` (`what`).
std::string IsEqualText(Session& session, void* self, void* other, const char* what) {
  return NumberText(session.host().Harness().CallSlot<uint8_t>(
      std::string("IExDataExchanger::IsEqual(") + what + ")", self, kIsEqual, other));
}

// A copy that differs from its original (both at `same`) in one parameter IsEqual compares,
// as the expectations state, is unequal to it both ways: the copy is set apart in each
// such parameter alone, and back.
void CheckEqualityTellsApart(Session& session, void* original, void* copy,
                             const Parameters& parameters, const Values& same) {
  std::string want, actual;
  for (const auto& [key, declared] : parameters) {
    const Bytes apart = Away({{key, declared}}, same).at(key);
    if (!declared.compared || apart == same.at(key)) continue;
    Set(session, copy, key, apart);
    const std::string prefix = (want.empty() ? "" : "; ") + KeyText(key) + " apart: ";
    want += prefix + "0, 0";
    actual += prefix + IsEqualText(session, original, copy, "the copy set apart") + ", " +
              IsEqualText(session, copy, original, "the original");
    Set(session, copy, key, same.at(key));
  }
  if (want.empty()) return;
  session.report().Compare("isequal-tells-apart",
                           "a copy apart from its original in one parameter IsEqual compares "
                           "is unequal to it both ways",
                           want, actual);
}

// A copy made by Clone has its original's parameters and equals it both ways; it is a
// component of its own: a parameter changed on it leaves the original's as they were.
void CheckClone(Session& session, void* exchanger, const Parameters& parameters,
                const Values& initial) {
  const Values away = Away(parameters, initial);
  SetAll(session, exchanger, away);
  HeldObject slot("IExDataExchanger");
  session.host().Harness().CallVoidSlot("IExDataExchanger::Clone(with parameters set)", exchanger,
                                        kClone, slot.Slot(), static_cast<void*>(nullptr));
  void* copy = slot.Replacement();
  if (!copy) {
    session.report().Note("Clone makes no copy: no parameters of a copy are compared");
    return;
  }
  State state = ReadAll(session, copy, parameters, away);
  state.want += "; IsEqual both ways: 1, 1";
  state.actual += "; IsEqual both ways: " + IsEqualText(session, exchanger, copy, "the copy") +
                  ", " + IsEqualText(session, copy, exchanger, "the original");
  CompareState(session, "clone-equals-original",
               "a copy made by Clone has its original's parameters and equals it", state);
  CheckEqualityTellsApart(session, exchanger, copy, parameters, away);

  SetAll(session, copy, Away(parameters, away));
  CompareState(session, "clone-apart-from-original",
               "a parameter changed on the copy leaves the original's as they were",
               ReadAll(session, exchanger, parameters, away));
  session.Release(copy, "Release(the copy)");
}

}  // namespace

void CheckComponentState(Session& session, const Faces& faces) {
  if (!faces.exchanger) return;
  const hostsim::ComponentExpectations* expected = session.Answers();
  const Parameters none;
  const Values initial = Current(session, faces.exchanger, expected ? expected->parameters : none);
  const Parameters parameters =
      CheckEachValue(session, faces.exchanger, expected ? expected->parameters : none);
  CheckBuffer(session, faces.exchanger, parameters);
  if (parameters.empty()) return;
  if (faces.module) {
    CheckRoundTrip(session, faces, parameters, initial, {kDehydrate, "Dehydrate"},
                   {kHydrate, "Hydrate"});
    // From the active state, and back to the inactive one the host found.
    Call(session, faces.module, kActivate, "I3DExModule::Activate");
    CheckRoundTrip(session, faces, parameters, initial, {kDeactivate, "Deactivate"},
                   {kActivate, "Activate"});
    Call(session, faces.module, kDeactivate, "I3DExModule::Deactivate");
  }
  CheckClone(session, faces.exchanger, parameters, initial);
}

}  // namespace mchost
