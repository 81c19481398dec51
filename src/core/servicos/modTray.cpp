/*
 * Keeps notification-area icons by identifier in a single shared object and, separately, probes
 * whether a file is free to read. The icon calls share that object's table and its last failure
 * reason, which a success clears. Adding an existing identifier turns into a change, and
 * double-clicks are looked up in the table when they arrive. The file probe uses neither the table
 * nor the reason.
 */
#include "core/servicos/modTray.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarimo {

modTray& modTray::instancia() {
    static modTray* unica = new modTray; // lives for the whole run, like the icons
    return *unica;
}

bool modTray::bandejaDisponivel() {
    // The cast comes first because a program with only a QCoreApplication cannot use the tray
    // classes.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
}

QString modTray::motivo() { return instancia().motivo_; }

QString modTray::dicaDe(quint32 idIcone) {
    const auto& i = instancia().icones_;
    return i.contains(idIcone) ? i.value(idIcone).bandeja->toolTip() : QString();
}

bool modTray::existe(quint32 idIcone) { return instancia().icones_.contains(idIcone); }

bool modTray::AdicionaIconeBandeja(QWidget* janela, quint32 idIcone, const QIcon& icone, const QString& dica) {
    auto& m = instancia();
    if (!bandejaDisponivel()) {
        m.motivo_ = QStringLiteral("Área de notificação indisponível nesta sessão.");
        return false;
    }
    if (m.icones_.contains(idIcone))
        return AlteraIconeBandeja(janela, idIcone, icone, dica);
    auto* bandeja = new QSystemTrayIcon(icone, &m);
    bandeja->setToolTip(cortaDica(dica));
    // Captures the identifier rather than the window: the lookup at click time finds the current
    // owner and ignores a removed icon. If the owner has been destroyed, the QPointer gives null
    // and the signal carries a null window.
    QObject::connect(bandeja, &QSystemTrayIcon::activated, &m, [idIcone](QSystemTrayIcon::ActivationReason r) {
        if (r != QSystemTrayIcon::DoubleClick)
            return;
        auto& mm = instancia();
        if (mm.icones_.contains(idIcone))
            emit mm.duploClique(mm.icones_.value(idIcone).dono.data(), idIcone);
    });
    bandeja->show();
    m.icones_.insert(idIcone, Icone{bandeja, janela});
    m.motivo_.clear();
    return true;
}

bool modTray::AlteraIconeBandeja(QWidget* janela, quint32 idIcone, const QIcon& icone, const QString& dica) {
    auto& m = instancia();
    if (!bandejaDisponivel()) {
        m.motivo_ = QStringLiteral("Área de notificação indisponível nesta sessão.");
        return false;
    }
    auto it = m.icones_.find(idIcone);
    if (it == m.icones_.end()) {
        m.motivo_ = QStringLiteral("Ícone %1 não está na área de notificação.").arg(idIcone);
        return false;
    }
    it->bandeja->setIcon(icone);
    it->bandeja->setToolTip(cortaDica(dica));
    // A null window keeps the previous owner, so icon and tip can be changed without naming it
    // again.
    if (janela)
        it->dono = janela;
    m.motivo_.clear();
    return true;
}

bool modTray::RemoveIconeBandeja(quint32 idIcone) {
    auto& m = instancia();
    auto it = m.icones_.find(idIcone);
    if (it == m.icones_.end()) {
        m.motivo_ = QStringLiteral("Ícone %1 não está na área de notificação.").arg(idIcone);
        return false;
    }
    it->bandeja->hide();
    // A duploClique handler may remove the icon while its own signal is still running; deleting it
    // there and then would destroy the sender in mid-call.
    it->bandeja->deleteLater();
    m.icones_.erase(it);
    m.motivo_.clear();
    return true;
}

bool modTray::ArquivoLiberado(const QString& caminho) {
    const QFileInfo info(caminho);
    if (!info.exists() || !info.isFile())
        return false;
    // Attribute value 1 = read-only alone, 2 = hidden alone: both mean "not yet".
    const bool somenteLeitura = !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    const bool oculto = info.fileName().startsWith(QLatin1Char('.'));
    // Exactly one of the two attributes refuses the file; both together or neither let it through.
    // A read-only "a.txt" is refused, a read-only ".a.txt" goes on to the tests below.
    if (somenteLeitura != oculto)
        return false;

    const QByteArray nome = QFile::encodeName(caminho);
    // A read lease needs a descriptor opened read-only. O_NONBLOCK keeps the open from waiting
    // when another process holds a conflicting lease.
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool livre = true;
    // A read lease is refused while any other descriptor has the file open for
    // writing. Leases need the file's owner (or the lease capability): when
    // the kernel refuses for that reason the lock test alone decides.
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    } else if (errno == EAGAIN || errno == EBUSY) {
        livre = false;
    }
    if (livre) {
        // LOCK_NB makes a held lock fail at once instead of waiting. Lease and lock are given back
        // straight away, so the answer describes this moment and does not reserve the file for the
        // caller.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            livre = false;
    }
    ::close(fd);
    return livre;
}

} // namespace tarimo
