#pragma once
// How a service's free functions are bound to the rpc registry: Call<> for any method, Posting<>
// for a writing method whose false answer undoes the call.
#include <utility>

namespace norvane::services {

// A free function whose first parameter is the server class, as a function object that
// rpc::ClassBinding::method takes:  cls.method("DLookup", Call<&DLookup>{});
template <auto Fn>
struct Call;
template <class R, class C, class... A, R (*Fn)(C &, A...)>
struct Call<Fn> {
    R operator()(C &self, A... args) const { return Fn(self, std::forward<A>(args)...); }
};

// Call<> for a writing method that answers false on a refusal: a false answer also undoes
// everything the call wrote (the session's abortWrites()).
//   cls.method("DoAddToStock", Posting<&DoAddToStock>{}, rpc::Writes);
template <auto Fn>
struct Posting;
template <class C, class... A, bool (*Fn)(C &, A...)>
struct Posting<Fn> {
    bool operator()(C &self, A... args) const
    {
        const bool ok = Fn(self, std::forward<A>(args)...);
        if (!ok)
            self.session().abortWrites();
        return ok;
    }
};

} // namespace norvane::services
