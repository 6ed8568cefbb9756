/*
 * Carries out the parts of a component's life that several scenarios share: asking for its three
 * interfaces, giving them back, and calling Initialize and Destroy while checking the host calls
 * they make. Initialize and Destroy each note the call log's mark and the change channel's lists
 * of added or removed listeners before the call. Afterwards they compare what followed against the
 * filter from RegistrationCalls, so only registration traffic is judged. The listener that
 * Initialize returns is the one Destroy later expects to see removed.
 */
#include "tools/mchost/session/Component.h"

#include <memory>
#include <set>
#include <utility>

#include "hostsim/model/ConversationModel.h"
#include "hostsim/model/RaisedExceptions.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {

std::string FreedText(uint64_t count) {
  return count == 0 ? "0" : kObjectFreed;
}

// The filter's state sits in a shared_ptr, so every copy of the returned std::function counts
// against the same references and flags.
std::function<bool(const std::string&)> RegistrationCalls(Session& session) {
  struct Registration {
    int32_t references;  // the module's references to the channel
    bool lookedUp = false;
    bool unregistered = false;
  };
  // The count is taken when the filter is made, before the call it judges. The channel's reference
  // count less one is what the module already holds; a count of 1 gives 0.
  auto state =
      std::make_shared<Registration>(Registration{session.host().Channel().RefCount() - 1});
  return [state](const std::string& call) {
    // std::exchange returns the old flag, so only the first GetChangeChannel passes and later
    // look-ups are the component's own.
    if (call == "I3DShUtilities.GetChangeChannel") return !std::exchange(state->lookedUp, true);
    if (call == "IChangeChannel.AddListener") return true;
    // The assignment yields true, so RemoveListener always counts and marks the listener as gone
    // for any later Release.
    if (call == "IChangeChannel.RemoveListener") return state->unregistered = true;
    // AddRef is counted but falls through to return false: taking a reference is not judged.
    if (call == "IChangeChannel.AddRef") ++state->references;
    if (call == "IChangeChannel.Release") {
      --state->references;
      // Starting from 0, AddRef gives 1 and a Release before RemoveListener gives 0 with
      // unregistered false, so that Release counts. A second Release gives -1 and counts whatever
      // happened before.
      return state->references < 0 || (state->references == 0 && !state->unregistered);
    }
    return false;
  };
}

void CompareLifeAnswer(Session& session, const catalog::CheckKey& key, const std::string& what,
                       const char* operation, const Answer<int32_t>& answer) {
  const hostsim::Judgement judgement =
      hostsim::JudgeSuccess(hostsim::ResultOf(answer), session.ExpectedAnswer(operation));
  session.report().Check(key, judgement.Holds(), what, judgement.want, judgement.actual);
}

hostsim::ChangeChannel& Channel(Session& session) {
  return session.host().Channel();
}

Faces QueryFaces(Session& session, void* object, const std::string& name) {
  Faces faces;
  // Each entry binds a reference to a member of `faces`, so session.Query writes the answered
  // pointer straight into the result.
  const struct {
    const hostsim::Guid& iid;
    const char* interface;
    void*& slot;
  } kFaces[] = {{kIID_IExDataExchanger, "IExDataExchanger", faces.exchanger},
                {kIID_IMFExResponder, "IMFExResponder", faces.responder},
                {kIID_I3DExModule, "I3DExModule", faces.module}};
  // The identity may be one of the interfaces (COM code often answers IID_IMCUnknown with
  // its first); the three interfaces, whose operations differ, are apart.
  std::set<void*> distinct;
  for (const auto& face : kFaces) {
    Answer<int32_t> answer = session.Query(object, face.iid, &face.slot,
                                           "QueryInterface(" + std::string(face.interface) + ")");
    // Null slots are inserted as well, which is why the apart check below only holds when all
    // three interfaces were answered.
    distinct.insert(face.slot);
    session.report().Check({"answers-{interface}", name + " " + face.interface},
                           !answer.Threw() && answer.value == 0 && face.slot,
                           name + " answers " + face.interface, DescribeCode(0) + ", an interface",
                           CodeText(answer) + (face.slot ? ", an interface" : ", nothing"));
  }
  bool all = faces.exchanger && faces.responder && faces.module;
  session.report().Check({"interfaces-apart-{for}", name}, !all || distinct.size() == 3,
                         name + " gives each of its three interfaces a pointer of its own",
                         "3 pointers", std::to_string(distinct.size()) + " pointers");
  return faces;
}

Unanswered UnansweredInterface(const Session& session) {
  const hostsim::Guid* const candidates[] = {&kIID_IChangeListener, &kIID_IMCClassFactory,
                                             &kIID_IMFResponder};
  // If the expectations say every candidate is answered, the first candidate is still returned.
  const hostsim::Guid* chosen = candidates[0];
  for (const hostsim::Guid* iid : candidates)
    if (!hostsim::ComponentAnswers(session.Answers(), *iid)) {
      chosen = iid;
      break;
    }
  // substr(4) drops the four-character "IID_" prefix of the identifier's name.
  return {*chosen, hostsim::IdentifierName(*chosen).substr(4)};
}

void ReleaseFaces(Session& session, Faces& faces, const std::string& name) {
  // Every slot is nulled, answered or not, so a second call releases nothing.
  for (void** face : {&faces.exchanger, &faces.responder, &faces.module}) {
    if (*face) session.Release(*face, "Release(" + name + ")");
    *face = nullptr;
  }
}

void* Initialize(Session& session, void* module, const std::string& name) {
  hostsim::ChangeChannel& channel = Channel(session);
  // The sizes and the call-log mark are taken before Initialize, so only what this call adds is
  // judged.
  size_t added = channel.Added().size();
  size_t mark = session.host().Mark();
  auto registration = RegistrationCalls(session);
  Answer<int32_t> answer =
      session.host().Call<int32_t>("I3DExModule::Initialize(" + name + ")", [&] {
        return hostsim::CallSlot<int32_t>(module, kInitialize, session.host().Shell().Raw());
      });
  // Without a change channel, a module that holds I3DShUtilities is still allowed its one look-up
  // of the channel.
  bool threeD = session.expect().Holds("I3DShUtilities");
  if (session.expect().ChangeChannel(session.host().Settings().faults)) {
    CompareLifeAnswer(session, {"initialize-answers-{for}", name}, name + ": Initialize answers",
                      hostsim::kInitializeName, answer);
    session.CheckCalls({"initialize-registers-{for}", name},
                       name + ": Initialize registers a listener with the host's change channel",
                       {"I3DShUtilities.GetChangeChannel", "IChangeChannel.AddListener"}, mark,
                       registration);
  } else {
    std::string actual = CodeText(answer) + (answer.Threw() ? "" : ", nothing thrown");
    session.report().Check({"initialize-raises-{for}", name},
                           hostsim::IsRaised(answer.thrown, hostsim::kRaisedNoChangeChannel),
                           name + ": Initialize without a change channel from the host",
                           hostsim::DescribeRaised(hostsim::kRaisedNoChangeChannel), actual);
    session.CheckCalls({"initialize-registers-nothing-{for}", name},
                       name + ": Initialize without a change channel registers nothing",
                       threeD ? std::vector<std::string>{"I3DShUtilities.GetChangeChannel"}
                              : std::vector<std::string>{},
                       mark, registration);
  }
  // A listener counts as this component's only if the channel's list grew during the call; the
  // newest entry is taken.
  return channel.Added().size() > added ? channel.Added().back() : nullptr;
}

void Destroy(Session& session, void* module, void* listener, const std::string& name) {
  hostsim::ChangeChannel& channel = Channel(session);
  size_t removed = channel.Removed().size();
  size_t mark = session.host().Mark();
  auto registration = RegistrationCalls(session);
  Answer<int32_t> answer = session.host().Call<int32_t>("I3DExModule::Destroy(" + name + ")", [&] {
    return hostsim::CallSlot<int32_t>(module, kDestroy);
  });
  CompareLifeAnswer(session, {"destroy-answers-{for}", name}, name + ": Destroy answers",
                    hostsim::kDestroyName, answer);
  // With no listener registered, any RemoveListener, first GetChangeChannel or wrong Release fails
  // the empty list.
  if (!listener) {
    session.CheckCalls({"destroy-calls-nothing-{for}", name},
                       name + ": Destroy of an unregistered module calls nothing in the host", {},
                       mark, registration);
    return;
  }
  session.CheckCalls({"destroy-unregisters-{for}", name},
                     name + ": Destroy unregisters while it holds the change channel",
                     {"IChangeChannel.RemoveListener"}, mark, registration);
  // Removal is checked by pointer identity against the listener that Initialize returned, and only
  // if the removed list grew.
  bool same = channel.Removed().size() > removed && channel.Removed().back() == listener;
  session.report().Check({"destroy-same-listener-{for}", name}, same,
                         name + ": Destroy unregisters the listener that Initialize registered",
                         "the same listener", same ? "the same listener" : "another pointer");
}

}  // namespace mchost
