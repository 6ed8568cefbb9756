/*
 * Clone makes no copy and only empties the caller's result; GetUIHandler answers no handler.
 */
#include "extension/PublicAPI/BasicDataExchanger.h"

#include "abi/Identifiers.h"

void TBasicDataExchanger::Clone(IExDataExchanger** result, IMCUnknown*) {
  TMCCountedGetHelper<IExDataExchanger>{result};
}

void TBasicDataExchanger::GetUIHandler(TExUIHandler& handler) {
  handler = nullptr;
}
