// SDL2 and SDL2_ttf, opened on their first call rather than when the process starts. With them come
// about sixty shared libraries (X11, Wayland, PulseAudio, ALSA, FreeType, HarfBuzz and what those
// need), whose loading is most of a headless run's start, while a headless ride calls no SDL at all.
// Each SDL function the game calls is defined here and forwards to the real one, found with dlsym;
// the executable links with --as-needed, so SDL itself is no longer among the libraries it needs.
// A function missing from the list below links straight to SDL again, which only costs that time.

#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <tuple>

namespace {

// Left undefined on purpose: only the function form below has a body, so using it on anything else
// fails to compile.
template <typename F>
struct Signature;
// Takes a function type apart, so the macros can copy return and parameter types from SDL's own
// headers instead of spelling them out.
template <typename R, typename... A>
struct Signature<R(A...)> {
    using Ret = R;
    template <size_t I>
    using Arg = std::tuple_element_t<I, std::tuple<A...>>;
};

// The names are pasted after Library:: by SL_REAL, so the first argument of each SL_FWD line must
// be one of them.
enum class Library { Sdl, Ttf };

// A forwarder has no way to tell its caller that the library is absent, so the process ends here.
// _Exit runs no destructors or exit handlers, hence the explicit flush.
[[noreturn]] void CannotLoad(const char* what) {
    std::fprintf(stderr, "springline: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

// TTF_Init calls made before the library was opened: the real ones run when it opens, so a run that
// never draws text never opens it.
int pendingTtfInits = 0;
// Turns true once, in Handle, after the owed inits have run. TTF_Init and TTF_Quit read it to
// choose between counting and calling the real function.
bool ttfOpened = false;

// Opens the library on the first request and returns the same handle from then on. Each library
// has its own once_flag, so using SDL doesn't open SDL_ttf, and threads that arrive during the
// opening wait for it. Nothing closes the handles, which keeps the function pointers cached by
// SL_REAL valid.
void* Handle(Library library) {
    static void* sdl = nullptr;
    static void* ttf = nullptr;
    static std::once_flag sdlOnce, ttfOnce;
    if (library == Library::Sdl) {
        std::call_once(sdlOnce, [] {
            // RTLD_NOW resolves the library's functions at once, so a broken install shows here
            // and not in the middle of a frame.
            sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!sdl) CannotLoad(dlerror());
        });
        return sdl;
    }
    std::call_once(ttfOnce, [] {
        ttf = dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!ttf) CannotLoad(dlerror());
        // Looked up directly: Symbol would call Handle again from inside this call_once and hang.
        // The TTF_Init defined below wouldn't do either, since it would add one to the count for
        // each one the loop takes off.
        const auto init = reinterpret_cast<int (*)()>(dlsym(ttf, "TTF_Init"));
        if (!init) CannotLoad(dlerror());
        // Two TTF_Init calls and one TTF_Quit before the opening leave a count of 1, so the real
        // init runs once.
        for (; pendingTtfInits > 0; --pendingTtfInits)
            if (init() != 0) CannotLoad("cannot start SDL_ttf");
        ttfOpened = true;
    });
    return ttf;
}

void* Symbol(Library library, const char* name) {
    // Searching by handle finds the library's own function and not the forwarder of the same name
    // in this program, which would call itself.
    void* p = dlsym(Handle(library), name);
    if (!p) CannotLoad(dlerror());
    return p;
}

}  // namespace

// decltype doesn't evaluate its operand, so naming the function here creates no link to SDL.
#define SL_SIG(name) Signature<decltype(::name)>
// Ends in a bare "return real" so that the caller can append the arguments. The static makes the
// lookup happen on a function's first call only. Returning the call also works for void functions,
// so they need no macro of their own.
#define SL_REAL(lib, name)                                                                       \
    static const auto real = reinterpret_cast<decltype(&::name)>(Symbol(Library::lib, #name)); \
    return real
// The digit is the parameter count, and a wrong one doesn't compile. C linkage gives the
// definition the plain name that callers built against SDL.h link to.
#define SL_FWD0(lib, name) \
    extern "C" SL_SIG(name)::Ret name() { SL_REAL(lib, name)(); }
#define SL_FWD1(lib, name) \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a) { SL_REAL(lib, name)(a); }
// SL_FWD2(Sdl, SDL_SetHint) defines SDL_SetHint(a, b), whose body looks up the real one once and
// returns real(a, b).
#define SL_FWD2(lib, name) \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a, SL_SIG(name)::Arg<1> b) { SL_REAL(lib, name)(a, b); }
#define SL_FWD3(lib, name)                                                                                \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a, SL_SIG(name)::Arg<1> b, SL_SIG(name)::Arg<2> c) { \
        SL_REAL(lib, name)(a, b, c);                                                                      \
    }
#define SL_FWD4(lib, name)                                                                              \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a, SL_SIG(name)::Arg<1> b, SL_SIG(name)::Arg<2> c, \
                                      SL_SIG(name)::Arg<3> d) {                                         \
        SL_REAL(lib, name)(a, b, c, d);                                                                 \
    }
#define SL_FWD5(lib, name)                                                                              \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a, SL_SIG(name)::Arg<1> b, SL_SIG(name)::Arg<2> c, \
                                      SL_SIG(name)::Arg<3> d, SL_SIG(name)::Arg<4> e) {                 \
        SL_REAL(lib, name)(a, b, c, d, e);                                                              \
    }
#define SL_FWD6(lib, name)                                                                              \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a, SL_SIG(name)::Arg<1> b, SL_SIG(name)::Arg<2> c, \
                                      SL_SIG(name)::Arg<3> d, SL_SIG(name)::Arg<4> e, SL_SIG(name)::Arg<5> f) { \
        SL_REAL(lib, name)(a, b, c, d, e, f);                                                           \
    }
#define SL_FWD7(lib, name)                                                                              \
    extern "C" SL_SIG(name)::Ret name(SL_SIG(name)::Arg<0> a, SL_SIG(name)::Arg<1> b, SL_SIG(name)::Arg<2> c, \
                                      SL_SIG(name)::Arg<3> d, SL_SIG(name)::Arg<4> e, SL_SIG(name)::Arg<5> f, \
                                      SL_SIG(name)::Arg<6> g) {                                         \
        SL_REAL(lib, name)(a, b, c, d, e, f, g);                                                        \
    }

// Calling any of these opens its library, even a mere query such as SDL_WasInit. A TTF function
// listed under Sdl would still build, but end the run at its first call.
SL_FWD1(Sdl, SDL_CloseAudioDevice)
SL_FWD3(Sdl, SDL_ConvertSurfaceFormat)
SL_FWD5(Sdl, SDL_CreateRGBSurfaceWithFormat)
SL_FWD3(Sdl, SDL_CreateRenderer)
SL_FWD1(Sdl, SDL_CreateSoftwareRenderer)
SL_FWD5(Sdl, SDL_CreateTexture)
SL_FWD3(Sdl, SDL_CreateThread)
SL_FWD6(Sdl, SDL_CreateWindow)
SL_FWD1(Sdl, SDL_Delay)
SL_FWD1(Sdl, SDL_DestroyRenderer)
SL_FWD1(Sdl, SDL_DestroyTexture)
SL_FWD1(Sdl, SDL_DestroyWindow)
SL_FWD1(Sdl, SDL_FreeSurface)
SL_FWD1(Sdl, SDL_GL_GetProcAddress)
SL_FWD1(Sdl, SDL_GameControllerClose)
SL_FWD1(Sdl, SDL_GameControllerGetJoystick)
SL_FWD1(Sdl, SDL_GameControllerName)
SL_FWD1(Sdl, SDL_GameControllerOpen)
SL_FWD0(Sdl, SDL_GetCurrentVideoDriver)
SL_FWD0(Sdl, SDL_GetError)
SL_FWD1(Sdl, SDL_GetKeyFromName)
SL_FWD0(Sdl, SDL_GetKeyboardFocus)
SL_FWD1(Sdl, SDL_GetKeyboardState)
SL_FWD2(Sdl, SDL_GetMouseState)
SL_FWD0(Sdl, SDL_GetPerformanceCounter)
SL_FWD0(Sdl, SDL_GetPerformanceFrequency)
SL_FWD1(Sdl, SDL_GetRenderer)
SL_FWD2(Sdl, SDL_GetRendererInfo)
SL_FWD3(Sdl, SDL_GetRendererOutputSize)
SL_FWD1(Sdl, SDL_GetScancodeFromKey)
SL_FWD1(Sdl, SDL_GetWindowFlags)
SL_FWD1(Sdl, SDL_GetWindowFromID)
SL_FWD1(Sdl, SDL_GetWindowID)
SL_FWD3(Sdl, SDL_GetWindowSize)
SL_FWD1(Sdl, SDL_GetWindowSurface)
SL_FWD1(Sdl, SDL_InitSubSystem)
SL_FWD1(Sdl, SDL_JoystickInstanceID)
SL_FWD1(Sdl, SDL_LockSurface)
SL_FWD5(Sdl, SDL_MapRGBA)
SL_FWD5(Sdl, SDL_OpenAudioDevice)
SL_FWD2(Sdl, SDL_PauseAudioDevice)
SL_FWD1(Sdl, SDL_PollEvent)
SL_FWD1(Sdl, SDL_QuitSubSystem)
SL_FWD1(Sdl, SDL_RenderClear)
SL_FWD4(Sdl, SDL_RenderCopyF)
SL_FWD3(Sdl, SDL_RenderFillRectsF)
SL_FWD1(Sdl, SDL_RenderFlush)
SL_FWD6(Sdl, SDL_RenderGeometry)
SL_FWD1(Sdl, SDL_RenderPresent)
SL_FWD5(Sdl, SDL_RenderReadPixels)
SL_FWD2(Sdl, SDL_RenderSetClipRect)
SL_FWD2(Sdl, SDL_SetHint)
SL_FWD2(Sdl, SDL_SetRenderDrawBlendMode)
SL_FWD5(Sdl, SDL_SetRenderDrawColor)
SL_FWD2(Sdl, SDL_SetTextureBlendMode)
SL_FWD2(Sdl, SDL_SetTextureScaleMode)
SL_FWD2(Sdl, SDL_SetWindowFullscreen)
SL_FWD3(Sdl, SDL_SetWindowMinimumSize)
SL_FWD1(Sdl, SDL_UnlockSurface)
SL_FWD4(Sdl, SDL_UpdateTexture)
SL_FWD2(Sdl, SDL_WaitThread)
SL_FWD1(Sdl, SDL_WasInit)

SL_FWD1(Ttf, TTF_CloseFont)
SL_FWD1(Ttf, TTF_FontHeight)
SL_FWD1(Ttf, TTF_FontLineSkip)
SL_FWD1(Ttf, TTF_GetFontKerning)
SL_FWD3(Ttf, TTF_GetFontKerningSizeGlyphs32)
SL_FWD7(Ttf, TTF_GlyphMetrics32)
SL_FWD2(Ttf, TTF_OpenFont)
SL_FWD3(Ttf, TTF_RenderGlyph32_Blended)
SL_FWD2(Ttf, TTF_SetFontHinting)

extern "C" int TTF_Init() {
    // Written by hand because a plain forwarder would open the library at once. Before the
    // opening, 0 only means the call was noted; if the real init fails later, Handle ends the run.
    if (!ttfOpened) {
        ++pendingTtfInits;
        return 0;
    }
    SL_REAL(Ttf, TTF_Init)();
}

// Before the opening, this cancels one noted init, so an init and a quit with no text drawn
// between them never load SDL_ttf. A surplus quit is dropped and doesn't push the count below
// zero.
extern "C" void TTF_Quit() {
    if (!ttfOpened) {
        if (pendingTtfInits > 0) --pendingTtfInits;
        return;
    }
    // The noted inits were replayed one for one, so later quits pair up with them in SDL_ttf's own
    // count.
    SL_REAL(Ttf, TTF_Quit)();
}
