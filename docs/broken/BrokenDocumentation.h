// A header with a public name that nothing documents: the reference's check must fail
// on it.
#pragma once

int AnswerWithoutADocument();
