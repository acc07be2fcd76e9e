/*
 * Defines the mail hook; calling it while empty throws std::bad_function_call.
 */
#include "BesMeldungMail.h"

std::function<bool(const TBesMeldungMail &)> BesMeldungMailSenden;
