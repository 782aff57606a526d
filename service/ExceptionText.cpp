/*
 * Rethrows the current exception to sort it by type and read its text.
 */
#include "ExceptionText.h"

#include <exception>

std::string ExceptionText()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of no standard kind";
    }
}
