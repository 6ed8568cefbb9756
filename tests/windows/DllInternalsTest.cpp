// The built DLL's own parts that it exports nothing for (its DllMain, the global
// allocation operators, the abstract-call handler, the system handles), reached in the
// loaded DLL through the image's symbol table and driven as the runtime and the host
// drive them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCString.h"
#include "PeImage.h"
#include "hostsim/loading/ModuleException.h"
#include "hostsim/loading/PluginLoader.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/Shell.h"
#include "tests/support/VirtualSlot.h"

namespace {

using hostsim::CallLog;
using hostsim::MemoryService;
using Calls = std::vector<std::string>;

using AllocateFunction = void* (*)(size_t);
using AllocateNothrowFunction = void* (*)(size_t, const std::nothrow_t&);
using ReleaseFunction = void (*)(void*);
using SizedReleaseFunction = void (*)(void*, size_t);

// Each test loads the built plug-in once, alongside a parsed copy of its image, so a symbol's
// address in the image can be turned into an address in the loaded DLL.
class DllInternals : public ::testing::Test {
 protected:
  void SetUp() override {
    CallLog::Get().Clear();
    ASSERT_TRUE(image.Valid());
    ASSERT_TRUE(plugin.Loaded()) << plugin.Error();
    // Finds the loaded DLL from the address of its exported MCDllInit; the unchanged-refcount flag
    // takes no reference on it, so no FreeLibrary is owed and unloading the plug-in is not held
    // back by this handle.
    ASSERT_TRUE(GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(plugin.MCDllInit), &module));
  }

  // The DLL's own function or object `name`, where its symbol table places it.
  template <class T>
  T Internal(const char* name) {
    // An address of 0 marks a name the symbol table lacks; the test then fails here and gets null
    // rather than the bare module base.
    const uint32_t rva = image.SymbolRva(name);
    EXPECT_NE(rva, 0u) << name;
    // The relative address is counted in bytes from the module's base, so the base is cast to
    // char* before adding it.
    return rva ? reinterpret_cast<T>(reinterpret_cast<char*>(module) + rva) : nullptr;
  }

  void Start() {
    // Initialises the module with the simulated shell and then clears the log, so that a test sees
    // only the calls its own steps cause.
    ASSERT_EQ(plugin.MCDllInit(shell.Raw()), 0);
    CallLog::Get().Clear();
  }
  static Calls MemoryCalls() { return CallLog::Get().Names("IShMemoryUtilities"); }

  PeImage image{MC_PLUGIN_PATH};
  hostsim::Shell shell;
  hostsim::PluginLoader plugin{MC_PLUGIN_PATH};
  HMODULE module = nullptr;
};

TEST_F(DllInternals, DllMainAnswersTrueForEveryReasonAndDoesNothing) {
  // Called directly, as the loader would call it, for each of the four reasons; an empty log
  // afterwards shows none of them reached a host service.
  const auto dllMain = Internal<BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>("DllMain");
  ASSERT_NE(dllMain, nullptr);
  for (DWORD reason :
       {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
    EXPECT_EQ(dllMain(module, reason, nullptr), TRUE) << "reason " << reason;
  EXPECT_TRUE(CallLog::Get().Calls().empty());
}

// The plug-in is loaded but MCDllInit is never run here, so the globals' state is exactly what
// loading alone built.
TEST_F(DllInternals, ModuleWideObjectsAreBuiltAtLoadWithoutMemory) {
  // Loading ran with no memory service: whatever the load needed came without any.
  EXPECT_EQ(*Internal<void* const*>("gMemoryUtilities"), nullptr);

  struct StringCase {
    const char* symbol;
    const char* text;
    uint32_t maxLength;
  };
  for (const StringCase& c :
       {StringCase{"kNullString", "", 15}, StringCase{"kTintTokenText", "{T}", 15},
        StringCase{"kScaleTokenText", "{S}", 15},
        StringCase{"kTintChopProcTokenText", "{TChp}", 15},
        StringCase{"gProgressString", "", 1023}}) {
    // Checks the text and its byte length together, so a string whose length disagrees with its
    // terminator fails on the length check.
    const auto string = Internal<const TMCString*>(c.symbol);
    ASSERT_NE(string, nullptr);
    EXPECT_STREQ(string->GetString(), c.text) << c.symbol;
    EXPECT_EQ(string->GetByteLength(), std::strlen(c.text)) << c.symbol;
    EXPECT_EQ(string->GetMaxLength(), c.maxLength) << c.symbol;
  }

  // Empty, without a block: zero-fill, set up and smart growth, each with its grow step.
  struct ArrayCase {
    const char* symbol;
    uint32_t flags;
  };
  // The flags word is compared whole against the expected value, alongside the empty count, empty
  // space and null block.
  for (const ArrayCase& c : {ArrayCase{"_ZN15TMCResourceFile12sOpenedFilesE", 0xB0004000},
                             ArrayCase{"_ZN15TMCResourceFile17sOpenLangFileListE", 0xB0008000},
                             ArrayCase{"_ZN17TMCSharedResource16sSharedResourcesE", 0xB0004000},
                             ArrayCase{"_ZN10TMCUIImage9sTintInfoE", 0xB0004000}}) {
    const auto array = Internal<const TMCArray<uint8_t>*>(c.symbol);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->fElemCount, 0u) << c.symbol;
    EXPECT_EQ(array->fElemSpace, 0u) << c.symbol;
    EXPECT_EQ(array->fData, nullptr) << c.symbol;
    EXPECT_EQ(array->fFlags, c.flags) << c.symbol;
  }

  // Each of these module-wide pointers is still null after loading.
  for (const char* reference :
       {"_ZN21TFaceSetTopologyCache9sBuildersE", "_ZN17TMCGraphicContext20fgStringWidthContextE",
        "_ZN10TMCMenuBar13fgMainMenuBarE"})
    EXPECT_EQ(*Internal<void* const*>(reference), nullptr) << reference;
}

TEST_F(DllInternals, GlobalOperatorsTakeAndGiveBackHostObjectMemory) {
  // These are the mangled names of the global new and delete forms; the size parameter is encoded
  // as unsigned long long, the width of size_t on 64-bit Windows.
  const auto allocate = Internal<AllocateFunction>("_Znwy");
  const auto allocateArray = Internal<AllocateFunction>("_Znay");
  const auto allocateNothrow = Internal<AllocateNothrowFunction>("_ZnwyRKSt9nothrow_t");
  const auto release = Internal<ReleaseFunction>("_ZdlPv");
  const auto releaseArray = Internal<ReleaseFunction>("_ZdaPv");
  const auto releaseSized = Internal<SizedReleaseFunction>("_ZdlPvy");
  ASSERT_TRUE(allocate && allocateArray && allocateNothrow && release && releaseArray &&
              releaseSized);
  Start();

  void* object = allocate(24);
  void* array = allocateArray(40);
  void* nothrow = allocateNothrow(8, std::nothrow);
  // Each block must be live in the host as object memory, with exactly the requested size.
  for (auto [memory, size] : {std::pair{object, 24u}, {array, 40u}, {nothrow, 8u}}) {
    ASSERT_EQ(shell.Memory().Live().count(memory), 1u);
    EXPECT_EQ(shell.Memory().Live().at(memory).kind, MemoryService::Kind::kObject);
    EXPECT_EQ(shell.Memory().Live().at(memory).size, size);
  }
  release(object);
  releaseArray(array);
  // Sized delete is given the same 8 bytes that were requested, and it must free the block just as
  // the unsized forms do.
  releaseSized(nothrow, 8);
  for (void* memory : {object, array, nothrow}) EXPECT_EQ(shell.Memory().Live().count(memory), 0u);
  // Exactly three allocations, then three frees, in call order: no other memory call comes between
  // them.
  EXPECT_EQ(
      MemoryCalls(),
      (Calls{"IShMemoryUtilities.AllocateObjectMemory", "IShMemoryUtilities.AllocateObjectMemory",
             "IShMemoryUtilities.AllocateObjectMemory", "IShMemoryUtilities.FreeObjectMemory",
             "IShMemoryUtilities.FreeObjectMemory", "IShMemoryUtilities.FreeObjectMemory"}));
  EXPECT_TRUE(CallLog::Get().Violations().empty());
  plugin.MCDllCleanUp();
}

TEST_F(DllInternals, WithoutHostMemoryNewThrowsAndTheNothrowFormAnswersNull) {
  const auto allocate = Internal<AllocateFunction>("_Znwy");
  const auto allocateNothrow = Internal<AllocateNothrowFunction>("_ZnwyRKSt9nothrow_t");
  const auto release = Internal<ReleaseFunction>("_ZdlPv");
  ASSERT_TRUE(allocate && allocateNothrow && release);

  // Before start-up there is no memory service: nothing reaches the host.
  EXPECT_THROW(allocate(16), std::bad_alloc);
  // The nothrow form answers null where plain new throws.
  EXPECT_EQ(allocateNothrow(16, std::nothrow), nullptr);
  int unrelated = 0;
  // Deleting a stack variable before start-up must reach no host service, since there is no memory
  // service yet.
  release(&unrelated);
  EXPECT_TRUE(CallLog::Get().Calls().empty());

  // With the service, a host that gives nothing.
  Start();
  const uint64_t before = shell.Memory().Allocations();
  shell.Memory().FailAll(true);
  EXPECT_THROW(allocate(16), std::bad_alloc);
  EXPECT_EQ(allocateNothrow(16, std::nothrow), nullptr);
  // Both refused attempts still went to the host: its allocation count rises by one for each, 2 in
  // all.
  EXPECT_EQ(shell.Memory().Allocations(), before + 2);
  shell.Memory().FailAll(false);
  plugin.MCDllCleanUp();
}

TEST_F(DllInternals, TheBaseStringsGetStringSlotThrowsPureVirtualCall) {
  // An object whose table is the base string's own, as a string's is while its base
  // part is being built: offset to top and type information, then the slots.
  const auto table = Internal<void* const*>("_ZTV9TMCString");
  ASSERT_NE(table, nullptr);
  // A one-word struct stands for an object whose first word points into the base string's table;
  // table + 2 steps past offset to top and type information to the first slot.
  struct {
    void* const* slots;
  } baseString{table + 2};

  try {
    // SlotOf reads the slot index from the member-function pointer, so the call lands on whatever
    // the base table holds for GetString.
    hostsim::CallSlot<char*>(&baseString, SlotOf(&TMCString::GetString));
    FAIL() << "no exception";
  } catch (const TMCException& exception) {
    // The error code is compared as an unsigned value, and the exception must carry no file and no
    // line.
    EXPECT_EQ(static_cast<uint32_t>(exception.fError), 0x80010003u);
    EXPECT_EQ(exception.fFile, nullptr);
    EXPECT_EQ(exception.fLine, 0);
  }
}

TEST_F(DllInternals, UnloadingClosesTheSystemHandlesThatAreSet) {
  const auto handles = Internal<HANDLE*>("gSystemHandles");
  ASSERT_NE(handles, nullptr);
  // All four entries are null after loading, so only the entry set below is one that unloading
  // would close.
  for (int index = 0; index < 4; ++index) EXPECT_EQ(handles[index], nullptr) << index;
  // A pipe's write end: once it is closed, the read end reports the pipe broken, however
  // the system reuses the handle's value.
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  handles[2] = writeEnd;

  // Unloading runs the DLL's exit handler, which closes the handle placed in entry 2.
  plugin.Unload();

  // PeekNamedPipe fails with a broken pipe only if the write end was closed; the read end belongs
  // to the test and is closed by it.
  EXPECT_FALSE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(readEnd);
}

TEST_F(DllInternals, CarriesCryptoGlobalsAndRoutinesThatNothingCalls) {
  const auto defaultChannel = Internal<const std::string*>("_ZN8CryptoPP15DEFAULT_CHANNELB5cxx11E");
  const auto aadChannel = Internal<const std::string*>("_ZN8CryptoPP11AAD_CHANNELB5cxx11E");
  const auto nullParameters = Internal<void* const*>("_ZN8CryptoPP20g_nullNameValuePairsE");
  ASSERT_TRUE(defaultChannel && aadChannel && nullParameters);
  EXPECT_EQ(*defaultChannel, "");
  EXPECT_EQ(*aadChannel, "AAD");
  EXPECT_NE(*nullParameters, nullptr);

  // Multi-precision addition and subtraction, on two-word numbers.
  using Word = uint64_t;
  using Arithmetic = int (*)(size_t, Word*, const Word*, const Word*);
  const auto add = Internal<Arithmetic>("_ZN8CryptoPP12Baseline_AddEyPyPKyS2_");
  const auto subtract = Internal<Arithmetic>("_ZN8CryptoPP12Baseline_SubEyPyPKyS2_");
  ASSERT_TRUE(add && subtract);
  // Words run low word first: a is 2^64 + (2^64 − 1), so a + 1 = 2·2^64, giving {0, 2} with no
  // carry out, returned as 0.
  const Word a[2] = {~Word{0}, 1};
  const Word one[2] = {1, 0};
  Word sum[2] = {};
  Word difference[2] = {};
  EXPECT_EQ(add(2, sum, a, one), 0);
  EXPECT_EQ(sum[0], 0u);
  EXPECT_EQ(sum[1], 2u);
  // {0, 2} − a leaves 1, so the difference is {1, 0} with no borrow, returned as 0.
  EXPECT_EQ(subtract(2, difference, sum, a), 0);
  EXPECT_EQ(difference[0], 1u);
  EXPECT_EQ(difference[1], 0u);

  // AES encryption, GCM authentication, SHA-256.
  for (const char* routine :
       {"_ZNK8CryptoPP8Rijndael3Enc18ProcessAndXorBlockEPKhS3_Ph",
        "_ZN8CryptoPP8GCM_Base18AuthenticateBlocksEPKhy", "_ZN8CryptoPP6SHA2569TransformEPjPKj"})
    EXPECT_NE(image.SymbolRva(routine), 0u) << routine;
}

}  // namespace
