/*
 * Sorts the exception in flight by rethrowing it into typed handlers, each of which returns a
 * sentence. With no exception being handled, the bare throw would end the process through
 * std::terminate.
 */
#include "cli/failure.h"

#include <new>
#include <system_error>

#include "platform/ioerror.h"

std::string failuresentence(const std::string& source) {
    try {
        throw;
    } catch (const platform::IoError& e) {
        return e.sentence();
    } catch (const std::bad_alloc&) {
        return "'" + source + "': out of memory";
    } catch (const std::system_error& e) {
        // A thread is refused its stack when memory is short.
        if (e.code() == std::errc::resource_unavailable_try_again)
            return "'" + source + "': out of memory (no thread could be started)";
        return "'" + source + "': cannot go on: " + e.code().message();
    }
}
