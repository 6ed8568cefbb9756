// A header whose documentation Doxygen warns about: the reference's check must fail on it.
#pragma once

// Answers \bogus, a command that does not exist.
int AnswerWithAnUnknownCommand();
