/*
 * Starts a virtual X server and opens a host window on it, in which an editor view can be embedded
 * and driven in real time. Step() is the centre: it waits on the registered descriptors and then
 * calls the handlers and timers that are due. Run(), RunUntil() and RunProgram() loop around it,
 * so the view keeps working while a test waits or an outside program sends input. Pixels, windows
 * and positions are read back over the host's own connection. Timer and descriptor callbacks
 * happen only inside Step(), on the thread that calls it.
 */
#include "tests/vst3/editor/QVLX11TestHost.h"
#include "tests/vst3/editor/QVLTestPlugFrame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace QVLTest {

using namespace Steinberg;

// A steady clock, so a change of the system time moves neither deadlines nor timers.
std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

namespace {

// Waits up to ms for the child to end; true when it ended (status set).
bool WaitChild(pid_t pid, int ms, int* status) {
  const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(ms);
  for (;;) {
    // WNOHANG returns at once while the child runs. When it has ended, this call also reaps it, so
    // the pid must not be used afterwards.
    const pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0) return true;
    if (NowMs() >= end) return false;
    usleep(2000);
  }
}

// Asks first and forces after 3 s. SIGKILL cannot be caught, and the second wait collects the
// child; in the worst case the call blocks for about 6 s.
void EndChild(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  if (!WaitChild(pid, 3000, &status)) {
    kill(pid, SIGKILL);
    WaitChild(pid, 3000, &status);
  }
}

// Starts argv[0], looked up in PATH, with the inherited environment plus extraEnv, and returns the
// pid or -1. The caller must reap the child. argv must not be empty.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            int keepFd) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    // Compares up to and including the '=': for "DISPLAY=:5" that is 8 characters, so a variable
    // whose name only begins with DISPLAY stays. Every extra entry needs an '=', since without one
    // the length becomes 0 and each inherited variable would match.
    for (const std::string& x : extraEnv)
      if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envStore.push_back(*e);
  }
  for (const std::string& x : extraEnv) envStore.push_back(x);
  // The pointers are taken only once envStore is complete: a growing vector moves its strings and
  // would leave earlier pointers dangling.
  std::vector<char*> env;
  for (std::string& e : envStore) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devnull >= 0) {
    // The copies made by dup2 do not carry the close-on-exec flag, so the child keeps 0, 1 and 2
    // while the original descriptor closes at its start.
    posix_spawn_file_actions_adddup2(&actions, devnull, 0);
    posix_spawn_file_actions_adddup2(&actions, devnull, 1);
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
  }
  (void)keepFd;  // a descriptor without O_CLOEXEC stays open in the child
  pid_t pid = -1;
  // posix_spawnp returns an error number and not -1, and after a failure the pid has no defined
  // value, hence the reset.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (devnull >= 0) close(devnull);
  return pid;
}

}  // namespace

// ---- Xvfb -------------------------------------------------------------------------------------

Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe";
    return;
  }
  // Only the write end is meant for the server; the read end closes when the child starts its
  // program.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
               "tcp", "-noreset"},
              {}, fds[1]);
  // With our copy of the write end still open, read() would not report the end of the pipe if the
  // server exits early, and the loop below would wait out its full time.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    error = "Xvfb could not be started (is the package xvfb installed?)";
    return;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  const std::uint64_t end = NowMs() + 15000;
  while (NowMs() < end) {
    pollfd p{fds[0], POLLIN, 0};
    // The short poll lets the loop look at its deadline ten times a second even if the server
    // writes nothing.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    // The server closed the pipe, so no more digits will come.
    if (n <= 0) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error = "Xvfb gave no display number in time";
    EndChild(pid);
    pid = -1;
    return;
  }
  // The bytes "5" and newline, for example, give the display ":5".
  display = ":" + number;
}

Xvfb::~Xvfb() { Kill(); }

void Xvfb::Kill() {
  // The guard matters: kill() with -1 would signal every process it may reach. Setting pid to -1
  // afterwards makes a second call, such as the destructor's after an explicit Kill(), do nothing.
  if (pid > 0) EndChild(pid);
  pid = -1;
}

// ---- Host window ------------------------------------------------------------------------------

X11Host::X11Host(const std::string& d, int x_, int y_, int width, int height, bool withRunLoop)
    : display(d), x(x_), y(y_), offersRunLoop(withRunLoop) {
  connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect returns an object even when it fails, so the error has to be asked for. The
  // destructor still disconnects that object.
  if (!connection || xcb_connection_has_error(connection)) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  root = screen->root;
  const xcb_window_t w = xcb_generate_id(connection);
  // The server reads the values in the order of the mask bits, lowest first: the back pixel has to
  // stand before the event mask.
  const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(connection, w);
  xcb_flush(connection);
  Geometry g;
  window = w;
  // Mapping takes effect on the server some time later, so the constructor steps until the window
  // is viewable. A window of 0 afterwards means that it did not appear within 5 s.
  if (!RunUntil([&] { return Query(w, &g) && g.mapped; }, 5000)) window = 0;
}

X11Host::~X11Host() {
  if (connection) {
    // On a broken connection no request can be sent; the disconnect is still needed to free it.
    if (window && !xcb_connection_has_error(connection)) {
      xcb_destroy_window(connection, window);
      xcb_flush(connection);
    }
    xcb_disconnect(connection);
  }
}

tresult X11Host::queryInterface(const TUID iid, void** obj) {
  return QueryFrameInterface(this, this, offersRunLoop, iid, obj);
}

tresult X11Host::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  resizes.push_back(*newSize);
  return view->onSize(newSize);
}

tresult X11Host::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  handlers.push_back(Handler{handler, fd});
  return kResultOk;
}

tresult X11Host::unregisterEventHandler(Linux::IEventHandler* handler) {
  // Finds the first entry of the handler: one registered for several descriptors needs a call for
  // each.
  auto it = std::find_if(handlers.begin(), handlers.end(),
                         [&](const Handler& h) { return h.handler == handler; });
  if (it == handlers.end()) return kResultFalse;
  handlers.erase(it);
  return kResultOk;
}

tresult X11Host::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) {
  if (!handler || ms == 0) return kInvalidArgument;
  // The first firing comes one full period after the registration.
  timers.push_back(Timer{handler, ms, NowMs() + ms});
  return kResultOk;
}

tresult X11Host::unregisterTimer(Linux::ITimerHandler* handler) {
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.handler == handler; });
  if (it == timers.end()) return kResultFalse;
  timers.erase(it);
  return kResultOk;
}

void X11Host::Step(int maxWaitMs) {
  // Our own connection's events are only read and dropped (the host window needs nothing).
  if (connection)
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection)) std::free(e);
  std::uint64_t now = NowMs();
  int wait = maxWaitMs;
  // The wait ends no later than the next timer: with a limit of 20 and a timer due in 7 ms it is
  // 7, and with an overdue timer 0.
  for (const Timer& t : timers)
    wait = std::min<int>(wait, t.next > now ? static_cast<int>(t.next - now) : 0);
  std::vector<pollfd> fds;
  for (const Handler& h : handlers) fds.push_back(pollfd{h.fd, POLLIN, 0});
  if (!fds.empty()) {
    poll(fds.data(), fds.size(), wait < 0 ? 0 : wait);
  } else if (wait > 0) {
    usleep(static_cast<useconds_t>(wait) * 1000);
  }
  // A callback may unregister any handler or timer: each is looked up again before its call.
  const std::vector<Handler> ready = handlers;
  // fds and ready were both filled from handlers with no callback in between, so the same index
  // means the same entry even if a callback now changes handlers.
  for (std::size_t i = 0; i < fds.size() && i < ready.size(); ++i) {
    // A hang-up or error also calls the handler, as it would otherwise not learn that its
    // connection is gone.
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    auto still = std::find_if(handlers.begin(), handlers.end(), [&](const Handler& h) {
      return h.handler == ready[i].handler && h.fd == ready[i].fd;
    });
    if (still != handlers.end()) ready[i].handler->onFDIsSet(ready[i].fd);
  }
  now = NowMs();
  std::vector<Linux::ITimerHandler*> due;
  // Only collects here, because a callback could change timers under the loop. Missed periods
  // become one firing: with a period of 100, due at 300 and looked at at 650, the handler is
  // called once and is next due at 700. TestPlugFrame::advance() fires each period instead.
  for (Timer& t : timers) {
    if (t.next > now) continue;
    due.push_back(t.handler);
    while (t.next <= now) t.next += t.period;
  }
  for (Linux::ITimerHandler* h : due) {
    auto still = std::find_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.handler == h; });
    if (still != timers.end()) h->onTimer();
  }
}

void X11Host::Run(int ms) {
  const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(ms);
  // Steps of at most 20 ms, the last one cut to the time left; a slow callback can still carry the
  // run past its end.
  for (std::uint64_t now = NowMs(); now < end; now = NowMs())
    Step(static_cast<int>(std::min<std::uint64_t>(end - now, 20)));
}

bool X11Host::RunUntil(const std::function<bool()>& done, int ms) {
  const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(ms);
  for (;;) {
    // Tested before the deadline, so a condition that already holds succeeds even with ms 0, and
    // the last step's effect is still seen.
    if (done()) return true;
    if (NowMs() >= end) return false;
    Step(10);
  }
}

// Steps the host while the program runs, so the view can react to its input as it arrives. True
// only if the program ended in time with exit code 0; one that overruns is ended and reaped.
bool X11Host::RunProgram(const std::vector<std::string>& argv, int ms) {
  const pid_t pid = Spawn(argv, {"DISPLAY=" + display}, -1);
  if (pid < 0) return false;
  int status = 0;
  bool ended = false;
  const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(ms);
  while (!ended && NowMs() < end) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || r < 0) {
      ended = true;
      break;
    }
    Step(5);
  }
  if (!ended) {
    EndChild(pid);
    return false;
  }
  // Let the server deliver what the program caused.
  if (connection)
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  // A program ended by a signal counts as failed too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// args leaves out the program's name, which is put in front here.
bool X11Host::XDoTool(const std::vector<std::string>& args, int ms) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, ms);
}

// Returns the window's pixels row by row, so (x, y) is at y * width + x. The result is empty on
// failure, for instance when the window is not viewable or the area reaches beyond it.
std::vector<std::uint32_t> X11Host::Pixels(xcb_window_t w, int width, int height) {
  std::vector<std::uint32_t> out;
  if (!connection || width <= 0 || height <= 0) return out;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0,
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
      nullptr);
  if (!image) return out;
  const int length = xcb_get_image_data_length(image);
  // Accepts only four bytes per pixel without padding: 320 x 200 has to give 256000 bytes. Any
  // other layout would be misread below.
  if (image->depth == 24 && length == width * height * 4) {
    const std::uint8_t* data = xcb_get_image_data(image);
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::uint32_t v;
      std::memcpy(&v, data + 4 * i, 4);
      // At depth 24 the top byte carries no colour, so it is cleared to keep comparisons of pixels
      // exact.
      out[i] = v & 0xffffffu;
    }
  }
  std::free(image);
  return out;
}

std::vector<xcb_window_t> X11Host::Children(xcb_window_t w) {
  std::vector<xcb_window_t> out;
  if (!connection) return out;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
  if (!tree) return out;
  const xcb_window_t* c = xcb_query_tree_children(tree);
  // The list points into the reply, so it is copied before the reply is freed. The server gives
  // the children from the bottom of the stack to the top.
  out.assign(c, c + xcb_query_tree_children_length(tree));
  std::free(tree);
  return out;
}

// False also when the window has gone in the meantime, since each of the three requests can fail;
// g may then be filled in part.
bool X11Host::Query(xcb_window_t w, Geometry* g) {
  if (!connection) return false;
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, w), nullptr);
  if (!a) return false;
  // Viewable means that the window and all its ancestors are mapped, which is more than being
  // mapped itself.
  g->mapped = a->map_state == XCB_MAP_STATE_VIEWABLE;
  g->overrideRedirect = a->override_redirect != 0;
  std::free(a);
  xcb_get_geometry_reply_t* geo =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, w), nullptr);
  if (!geo) return false;
  g->width = geo->width;
  g->height = geo->height;
  std::free(geo);
  // The geometry reply counts x and y from the parent, so the window's origin is translated to the
  // root to get its place on the screen.
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, w, root, 0, 0), nullptr);
  if (!t) return false;
  g->x = t->dst_x;
  g->y = t->dst_y;
  std::free(t);
  return true;
}

std::vector<xcb_window_t> X11Host::Popups() {
  std::vector<xcb_window_t> out;
  for (xcb_window_t w : Children(root)) {
    Geometry g;
    // Menus and similar windows bypass the window manager and sit directly under the root, which
    // is what the override-redirect flag shows. A window that vanishes between the listing and the
    // query is skipped.
    if (w != window && Query(w, &g) && g.mapped && g.overrideRedirect) out.push_back(w);
  }
  return out;
}

}  // namespace QVLTest
