// Server reachability: ICMP echo through the socket kinds Linux offers. An
// unprivileged ICMP socket works where net.ipv4.ping_group_range admits the
// user's group, a raw socket where the process may open one; when neither can
// be opened, a TCP connection to the database port answers the same question
// (is the server there?). The probe not being able to run never ends the
// program: it only answers false.
#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <cstring>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/configuracao/Conexao.h"
#include "core/interface/Relogio.h"

namespace tarimo {

namespace {

// The budget of one probe in milliseconds, counted from its start and not from each wait. ICMP and
// TCP share it.
constexpr int TempoLimiteMs = 200;
constexpr char DadosEco[] = "Echo This"; // nine bytes, no terminator sent
constexpr int TamanhoDadosEco = sizeof(DadosEco) - 1;

// Atomic, because a probe may run on one thread while another changes the choice. It is read once
// in each EnviaEco call.
std::atomic<bool> g_somenteTcp{false};
// Shared by all probes of the process, so two probes in a row carry different numbers. It wraps
// from 65535 to 0, which does no harm: only equality is tested.
std::atomic<quint16> g_sequencia{0};

// Owns one descriptor and closes it on every way out of a probe. Copying is deleted because two
// owners would close the same number twice, perhaps after the system had given it to another file.
class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Internet checksum over big-endian 16-bit words. The echo packet has 8 + 9 = 17 bytes, so the
// last byte stands alone and fills the high half of a word.
quint16 somaVerificacao(const unsigned char* dados, size_t tamanho) {
    quint32 soma = 0;
    for (size_t i = 0; i + 1 < tamanho; i += 2)
        soma += quint32(dados[i] << 8 | dados[i + 1]);
    if (tamanho % 2)
        soma += quint32(dados[tamanho - 1] << 8);
    // Carries are added back into the low half: words FFFF and 0002 sum to 10001, fold to 0002,
    // and the complement gives FFFD.
    while (soma >> 16)
        soma = (soma & 0xFFFF) + (soma >> 16);
    return quint16(~soma);
}

// Never negative, since poll would take a negative time-out as waiting forever. 150 ms after the
// start it gives 50, after 230 ms it gives 0.
int restanteMs(const QElapsedTimer& t) {
    return qMax(0, TempoLimiteMs - int(t.elapsed()));
}

sockaddr_in enderecoSocket(quint32 enderecoRede, quint16 porta = 0) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    // first octet in the lowest byte, whatever the machine's byte order
    const unsigned char octetos[4] = {static_cast<unsigned char>(enderecoRede & 0xFF),
                                      static_cast<unsigned char>((enderecoRede >> 8) & 0xFF),
                                      static_cast<unsigned char>((enderecoRede >> 16) & 0xFF),
                                      static_cast<unsigned char>((enderecoRede >> 24) & 0xFF)};
    // s_addr is kept in network order, so the octets are copied as bytes: 0x0500000A from
    // EnderecoIp becomes 10, 0, 0, 5 in memory.
    memcpy(&a.sin_addr.s_addr, octetos, 4);
    return a;
}

// false in *semSocket when no ICMP socket could be opened.
qint32 ecoIcmp(quint32 enderecoRede, RespostaEco& resposta, bool* semSocket) {
    bool bruto = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        bruto = true;
    }
    if (fd < 0) {
        *semSocket = true;
        return StatusEco::FalhaGeral;
    }
    *semSocket = false;
    Descritor sock(fd);

    // Compared only on a raw socket, which also sees the replies meant for other processes.
    const quint16 id = quint16(::getpid() & 0xFFFF);
    const quint16 seq = g_sequencia.fetch_add(1);
    unsigned char pacote[sizeof(icmphdr) + TamanhoDadosEco] = {};
    auto* cab = reinterpret_cast<icmphdr*>(pacote);
    cab->type = ICMP_ECHO;
    cab->code = 0;
    cab->un.echo.id = htons(id); // the kernel puts its own on an unprivileged socket
    cab->un.echo.sequence = htons(seq);
    memcpy(pacote + sizeof(icmphdr), DadosEco, TamanhoDadosEco);
    // Computed last and over a checksum field still zero from the initialisation. Any change to
    // the packet after this line would make the receiver drop it.
    cab->checksum = htons(somaVerificacao(pacote, sizeof pacote));

    const sockaddr_in destino = enderecoSocket(enderecoRede);
    QElapsedTimer relogioEco;
    relogioEco.start();
    if (::sendto(fd, pacote, sizeof pacote, 0, reinterpret_cast<const sockaddr*>(&destino), sizeof destino) < 0)
        return errno == ENETUNREACH || errno == EHOSTUNREACH ? StatusEco::DestinoInalcancavel : StatusEco::FalhaGeral;

    unsigned char recebido[1500];
    for (;;) {
        // Measured again on each turn, so signals and foreign packets cannot stretch the probe
        // past its limit.
        const int restante = restanteMs(relogioEco);
        if (restante <= 0)
            return StatusEco::TempoEsgotado;
        pollfd p{fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, restante);
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr <= 0)
            return StatusEco::TempoEsgotado;
        sockaddr_in de{};
        socklen_t tamDe = sizeof de;
        const ssize_t n = ::recvfrom(fd, recebido, sizeof recebido, 0, reinterpret_cast<sockaddr*>(&de), &tamDe);
        // A failed or empty read is not the answer. The loop goes on and the time limit ends it.
        if (n <= 0)
            continue;
        size_t desloc = 0;
        if (bruto) {
            // a raw socket hands over the IP header too, and every ICMP packet
            // that arrives (our own request included when echoing ourselves)
            desloc = size_t(recebido[0] & 0x0F) * 4;
            if (de.sin_addr.s_addr != destino.sin_addr.s_addr)
                continue;
        }
        // Also protects the payload length computed below, an unsigned subtraction that would wrap
        // on a shorter packet.
        if (size_t(n) < desloc + sizeof(icmphdr))
            continue;
        const auto* r = reinterpret_cast<const icmphdr*>(recebido + desloc);
        // The sequence rejects a late reply to an earlier probe, which would otherwise count as
        // the answer to this one.
        if (r->type != ICMP_ECHOREPLY || ntohs(r->un.echo.sequence) != seq)
            continue;
        if (bruto && ntohs(r->un.echo.id) != id)
            continue;
        resposta.status = StatusEco::Sucesso;
        resposta.tempoMs = qint32(relogioEco.elapsed());
        resposta.dados = QByteArray(reinterpret_cast<const char*>(recebido + desloc + sizeof(icmphdr)),
                                    qsizetype(size_t(n) - desloc - sizeof(icmphdr)));
        resposta.tamanhoDados = qint32(resposta.dados.size());
        return StatusEco::Sucesso;
    }
}

// Reachability by opening a connection and closing it at once, without sending data. Only an
// accepted connection is success; a refused one gives DestinoInalcancavel.
qint32 ecoTcp(quint32 enderecoRede, quint16 porta, RespostaEco& resposta) {
    // Non-blocking, because a blocking connect would wait for the system's own time-out, far
    // longer than TempoLimiteMs.
    Descritor sock(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (sock.fd() < 0)
        return StatusEco::FalhaGeral;
    const sockaddr_in destino = enderecoSocket(enderecoRede, porta);
    QElapsedTimer relogioEco;
    relogioEco.start();
    if (::connect(sock.fd(), reinterpret_cast<const sockaddr*>(&destino), sizeof destino) < 0) {
        if (errno != EINPROGRESS)
            return errno == ECONNREFUSED || errno == ENETUNREACH || errno == EHOSTUNREACH
                       ? StatusEco::DestinoInalcancavel
                       : StatusEco::FalhaGeral;
        for (;;) {
            pollfd p{sock.fd(), POLLOUT, 0};
            const int pr = ::poll(&p, 1, restanteMs(relogioEco));
            if (pr < 0 && errno == EINTR)
                continue;
            if (pr <= 0)
                return StatusEco::TempoEsgotado;
            break;
        }
        int erroSocket = 0;
        socklen_t tam = sizeof erroSocket;
        // poll reports the socket writable both when the connection was made and when it failed.
        // Only SO_ERROR tells the two apart.
        if (::getsockopt(sock.fd(), SOL_SOCKET, SO_ERROR, &erroSocket, &tam) < 0 || erroSocket != 0)
            return StatusEco::DestinoInalcancavel;
    }
    resposta.status = StatusEco::Sucesso;
    resposta.tempoMs = qint32(relogioEco.elapsed());
    resposta.dados.clear();
    resposta.tamanhoDados = 0;
    return StatusEco::Sucesso;
}

// The dotted form of the first IPv4 address of a name, or empty.
QString resolve(const QString& nome) {
    addrinfo dica{};
    dica.ai_family = AF_INET;
    // Without a socket type the list would repeat each address once per type. This name lookup is
    // not bound by TempoLimiteMs.
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(nome.toUtf8().constData(), nullptr, &dica, &lista) != 0 || !lista)
        return {};
    char texto[INET_ADDRSTRLEN] = {};
    const auto* a = reinterpret_cast<const sockaddr_in*>(lista->ai_addr);
    const bool ok = ::inet_ntop(AF_INET, &a->sin_addr, texto, sizeof texto) != nullptr;
    ::freeaddrinfo(lista);
    return ok ? QString::fromLatin1(texto) : QString();
}

} // namespace

void UsaSomenteSondaTcp(bool somenteTcp) {
    g_somenteTcp = somenteTcp;
}

qint32 EnderecoIp(const QString& endereco) {
    const QStringList partes = endereco.split(QLatin1Char('.'));
    if (partes.size() != 4)
        return 0;
    quint32 valor = 0;
    for (int i = 0; i < 4; ++i) {
        const QString p = partes[i].trimmed();
        bool ok = false;
        const uint octeto = p.toUInt(&ok, 10);
        if (p.isEmpty() || !ok || octeto > 255)
            return 0;
        valor |= quint32(octeto) << (8 * i);
    }
    return qint32(valor);
}

// Returns the time in milliseconds, or the failure status with its sign changed. A reply in under
// one millisecond returns 0.
qint32 EnviaEco(const QString& endereco, RespostaEco& resposta, quint16 portaAlternativa) {
    resposta = RespostaEco{};
    resposta.endereco = quint32(EnderecoIp(endereco));
    if (resposta.endereco == 0) {
        resposta.status = StatusEco::DestinoInvalido;
        return -resposta.status;
    }
    // Starts true so that the TCP probe runs when ICMP is skipped. After ecoIcmp it stays true
    // only if no socket opened: an ICMP time-out is final and does not lead to TCP.
    bool semSocket = true;
    qint32 status = StatusEco::FalhaGeral;
    if (!g_somenteTcp)
        status = ecoIcmp(resposta.endereco, resposta, &semSocket);
    if (semSocket)
        status = ecoTcp(resposta.endereco, portaAlternativa, resposta);
    resposta.status = status;
    return status == StatusEco::Sucesso ? resposta.tempoMs : -status;
}

// Accepts a dotted address or a name, which is resolved once before the probes.
bool PingServidor(const QString& servidor, quint16 portaAlternativa) {
    QString endereco = servidor.trimmed();
    if (EnderecoIp(endereco) == 0) {
        endereco = endereco.isEmpty() ? QString() : resolve(endereco);
        if (endereco.isEmpty())
            return false;
    }
    RespostaEco resposta;
    // EnviaEco resets resposta on each turn, so the status tested below is that of the third
    // probe. With no answer the three take about 600 ms.
    for (int i = 0; i < 3; ++i)
        EnviaEco(endereco, resposta, portaAlternativa);
    if (resposta.status != StatusEco::Sucesso)
        return false;
    CedeInterface();
    return true;
}

} // namespace tarimo
