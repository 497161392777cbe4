// Loaded into the exit helper to stand in for a name server that does not answer: looking up
// a host whose name begins with "slow." takes far longer than any test waits. Other names go to
// the system's resolver.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res)
{
    if (node && std::strncmp(node, "slow.", 5) == 0) {
        static const char note[] = "slow lookup\n";
        (void)!write(2, note, sizeof note - 1);
        sleep(60);
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, res);
}
