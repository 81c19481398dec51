#pragma once
// Database servers that do not answer, on loopback only: one port whose connections the
// kernel completes but nobody ever answers (never accepted), and one whose
// connect never completes (listen queue of zero, already full, so every
// further handshake is dropped and retried until the client gives up).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>
#include <vector>

namespace tarimo::teste {

class ServidorMudo {
public:
    ServidorMudo() {
        silenciosa_ = escuta(8);
        cheia_ = escuta(0);
        // Fills the queue of the second one.
        for (int i = 0; i < 3; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(c, F_SETFL, O_NONBLOCK);
            sockaddr_in e = endereco(portaDe(cheia_));
            ::connect(c, reinterpret_cast<sockaddr*>(&e), sizeof e);
            enchimento_.push_back(c);
        }
        ::usleep(100 * 1000);
    }
    ~ServidorMudo() {
        for (int c : enchimento_)
            ::close(c);
        ::close(silenciosa_);
        ::close(cheia_);
    }
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    int portaSilenciosa() const { return portaDe(silenciosa_); }
    int portaCheia() const { return portaDe(cheia_); }

private:
    static sockaddr_in endereco(int porta) {
        sockaddr_in e{};
        e.sin_family = AF_INET;
        e.sin_port = htons(quint16(porta));
        e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return e;
    }
    static int escuta(int fila) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in e = endereco(0);
        ::bind(s, reinterpret_cast<sockaddr*>(&e), sizeof e);
        ::listen(s, fila);
        return s;
    }
    static int portaDe(int s) {
        sockaddr_in e{};
        socklen_t n = sizeof e;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&e), &n);
        return ntohs(e.sin_port);
    }

    int silenciosa_ = -1, cheia_ = -1;
    std::vector<int> enchimento_;
};

} // namespace tarimo::teste

namespace tarimo::teste {
// The stores of the POS check tests are such servers.
using LojaMuda = ServidorMudo;
} // namespace tarimo::teste
