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
        return "'" + source + "': cannot go on: " + e.code().message();
    }
}
