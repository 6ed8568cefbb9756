/*
 * Serves the change channel's two listener slots. Each handler takes the host lock, records the
 * call with the listener's address, and appends the pointer to the history of adds or removes. It
 * then updates the multiset of listeners registered now and answers the code set by AnswerWith.
 */
#include "hostsim/objects/ChangeChannel.h"

#include <sstream>
#include <string>

#include "hostsim/objects/CallLog.h"

namespace hostsim {
namespace {
std::string Address(const void* listener) {
  std::ostringstream text;
  text << listener;
  return text.str();
}
}  // namespace

ChangeChannel::ChangeChannel() : RecordingObject("IChangeChannel", 5) {
  AnswerAs(FromText("9AB72E23-D94F-11D1-A0D5-00AA00D307EB"));
  SetSlot(3, reinterpret_cast<Slot>(&RawAddListener));
  SetSlot(4, reinterpret_cast<Slot>(&RawRemoveListener));
}

int32_t ChangeChannel::RawAddListener(void* self, void* listener) {
  const HostLock lock;
  auto* channel = Host<ChangeChannel>(self);
  channel->Called("AddListener", Address(listener));
  channel->added_.push_back(listener);
  channel->listening_.insert(listener);
  return channel->answer_;
}

int32_t ChangeChannel::RawRemoveListener(void* self, void* listener) {
  const HostLock lock;
  auto* channel = Host<ChangeChannel>(self);
  channel->Called("RemoveListener", Address(listener));
  channel->removed_.push_back(listener);
  // Only one copy is erased: a listener added twice stays registered once. A pointer never added
  // leaves the set as it was.
  if (auto found = channel->listening_.find(listener); found != channel->listening_.end())
    channel->listening_.erase(found);
  return channel->answer_;
}

}  // namespace hostsim
