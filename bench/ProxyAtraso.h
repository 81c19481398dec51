/*
 * An accepting thread pairs each client socket with a new socket to the destination and starts a
 * reader and a writer for each direction. Reader and writer share a queue: the reader stamps each
 * chunk with the time it may leave, the writer sleeps until then and sends it. These threads are
 * detached, so what they use is held by shared pointers: the state common to all connections, and
 * the pair of sockets, closed when the last of its four threads lets go.
 */
#pragma once
// A TCP relay on the loopback for the benchmarks: listens on 127.0.0.1 (a port
// the system picks), forwards every connection to 127.0.0.1:destino and holds
// each chunk read, in either direction, for a set number of milliseconds
// before writing it on, in the order read: a distant store's round trip on
// one machine. It also counts the request/response turns (a reply arriving
// after the client sent something), the round trips the client paid for.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarimo::bench {

// Cannot be copied: the object owns the listening socket and a thread that uses its this pointer.
class ProxyAtraso {
public:
    explicit ProxyAtraso(int portaDestino, int atrasoMs = 0) : estado_(std::make_shared<Estado>()) {
        estado_->destino = portaDestino;
        estado_->atrasoMs = atrasoMs;
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int um = 1;
        ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        // Port 0 asks the system for a free one, and getsockname() below reads back which it was.
        // When bind or listen fails, porta_ stays 0 and no thread is started, so the caller has to
        // check porta().
        sockaddr_in a = enderecoLocal(0);
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 64) != 0)
            return;
        socklen_t n = sizeof a;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        aceitacao_ = std::thread([this] { aceita(); });
    }
    ~ProxyAtraso() {
        // Set before the socket is shut down, because aceita() looks at it when accept() fails;
        // were it still false, the loop would call accept() again and the join would not end.
        estado_->parado = true;
        ::shutdown(escuta_, SHUT_RDWR);
        ::close(escuta_);
        if (aceitacao_.joinable())
            aceitacao_.join();
        // The accepting thread has ended, so no socket can be added now. The shutdown wakes
        // readers blocked in read(); closing is left to ~Ligacao, as the detached threads may
        // still hold the numbers.
        std::lock_guard<std::mutex> g(estado_->trava);
        for (int fd : estado_->abertos)
            ::shutdown(fd, SHUT_RDWR);
    }
    ProxyAtraso(const ProxyAtraso&) = delete;
    ProxyAtraso& operator=(const ProxyAtraso&) = delete;

    int porta() const { return porta_; } // 0 when it could not listen
    // Applies to open connections too, from the next chunk read.
    void defineAtraso(int ms) { estado_->atrasoMs = ms; }
    long long voltas() const { return estado_->voltas.load(); }
    void zera() { estado_->voltas = 0; }

private:
    using Relogio = std::chrono::steady_clock;

    // Held by shared_ptr because the detached readers can outlive the proxy. trava guards abertos;
    // the other changing fields are atomic.
    struct Estado {
        int destino = 0;
        std::atomic<int> atrasoMs{0};
        std::atomic<long long> voltas{0};
        std::atomic<bool> parado{false};
        std::mutex trava;
        std::vector<int> abertos;
    };

    // One direction of one connection: chunks with the time they may go on.
    struct Fila {
        std::mutex trava;
        std::condition_variable sinal;
        std::deque<std::pair<Relogio::time_point, std::string>> pedacos; // empty string: end
    };

    // One client and its server socket. The four threads of the connection each hold a reference,
    // so the sockets stay open until both directions are finished.
    struct Ligacao {
        std::shared_ptr<Estado> estado;
        int cliente = -1, servidor = -1;
        // True from a chunk sent by the client until the first reply chunk; this is how round
        // trips are counted.
        std::atomic<bool> pedidoPendente{false};
        ~Ligacao() {
            {
                // Closed numbers are reused by the system: never shut down later.
                std::lock_guard<std::mutex> g(estado->trava);
                std::erase(estado->abertos, cliente);
                std::erase(estado->abertos, servidor);
            }
            ::close(cliente);
            ::close(servidor);
        }
    };

    static sockaddr_in enderecoLocal(int porta) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(porta));
        return a;
    }

    void aceita() {
        const std::shared_ptr<Estado> e = estado_;
        for (;;) {
            const int cliente = ::accept(escuta_, nullptr, nullptr);
            if (cliente < 0) {
                if (e->parado)
                    return;
                continue;
            }
            const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in a = enderecoLocal(e->destino);
            if (::connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
                ::close(servidor);
                ::close(cliente);
                // A refused destination costs only this client its connection; the proxy goes on
                // accepting.
                continue;
            }
            // Nagle's algorithm would hold back small writes and add waiting of its own to the
            // delay being simulated.
            const int um = 1;
            ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            ::setsockopt(servidor, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            {
                std::lock_guard<std::mutex> g(e->trava);
                e->abertos.push_back(cliente);
                e->abertos.push_back(servidor);
            }
            auto l = std::make_shared<Ligacao>();
            l->estado = e;
            l->cliente = cliente;
            l->servidor = servidor;
            // Only the direction from client to server is marked as the request side.
            sentido(e, l, cliente, servidor, true);
            sentido(e, l, servidor, cliente, false);
        }
    }

    // Reader and writer of one direction.
    static void sentido(const std::shared_ptr<Estado>& e, const std::shared_ptr<Ligacao>& l, int de, int para,
                        bool pedido) {
        auto fila = std::make_shared<Fila>();
        std::thread([e, l, fila, de, pedido] {
            std::string buf(64 * 1024, '\0');
            for (;;) {
                const ssize_t n = ::read(de, buf.data(), buf.size());
                // The time counts from the read, so delays overlap instead of adding up: with 10
                // ms, chunks read at 0 and 3 ms leave at 10 and 13 ms.
                const auto quando = Relogio::now() + std::chrono::milliseconds(e->atrasoMs.load());
                if (n > 0) {
                    // Several request chunks followed by several reply chunks count as one turn:
                    // the first reply clears the flag and the others find it false.
                    if (pedido) {
                        l->pedidoPendente = true;
                        // With this variable set, the first 160 bytes of each request chunk go to
                        // standard error, unprintable ones as dots.
                        if (std::getenv("TARIMO_PROXY_RASTRO")) {
                            std::string t = buf.substr(0, size_t(std::min<ssize_t>(n, 160)));
                            for (char& c : t)
                                if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                                    c = '.';
                            std::fprintf(stderr, "[proxy %d] %s\n", l->cliente, t.c_str());
                        }
                    }
                    else if (l->pedidoPendente.exchange(false))
                        ++e->voltas;
                }
                {
                    std::lock_guard<std::mutex> g(fila->trava);
                    // The end of the stream, or a read error, travels through the same queue as an
                    // empty string, so it is passed on only after the data before it.
                    fila->pedacos.emplace_back(quando, n > 0 ? buf.substr(0, size_t(n)) : std::string());
                }
                fila->sinal.notify_one();
                if (n <= 0)
                    break;
            }
        }).detach();
        std::thread([l, fila, para] {
            for (;;) {
                std::pair<Relogio::time_point, std::string> p;
                {
                    std::unique_lock<std::mutex> g(fila->trava);
                    // The condition is checked before sleeping, so a chunk queued before this
                    // thread began to wait is not missed.
                    fila->sinal.wait(g, [&] { return !fila->pedacos.empty(); });
                    p = std::move(fila->pedacos.front());
                    fila->pedacos.pop_front();
                }
                // Sleeps without the lock, so the reader can go on queuing and stamping chunks
                // meanwhile.
                std::this_thread::sleep_until(p.first);
                if (p.second.empty()) {
                    ::shutdown(para, SHUT_WR);
                    // Only the writing side of the target was shut down; a reply still under way
                    // in the other direction can arrive.
                    break;
                }
                size_t feito = 0;
                while (feito < p.second.size()) {
                    // send() may take only part of the chunk, hence the loop. MSG_NOSIGNAL turns a
                    // closed peer into an error return instead of a SIGPIPE that would end the
                    // benchmark.
                    const ssize_t n = ::send(para, p.second.data() + feito, p.second.size() - feito, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    feito += size_t(n);
                }
                if (feito < p.second.size())
                    break;
            }
        }).detach();
    }

    std::shared_ptr<Estado> estado_;
    int escuta_ = -1;
    int porta_ = 0;
    std::thread aceitacao_;
};

} // namespace tarimo::bench
