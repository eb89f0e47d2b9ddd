// What std::terminate runs, for a program without a console. GCC's own
// handler writes the name of the uncaught exception's type to the standard
// error, which a Windows program without a console does not have, and brings
// the C++ demangler into the .exe for it (70 KB with what it needs). This one
// does only what that one does after writing: it aborts. Linked statically,
// it takes that one's place.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
