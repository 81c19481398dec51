#pragma once
// The notification-area icon of a window and the test whether a file is free
// to be read (the picking-list service watches files other programs write).
//
// One icon per identifier. A double-click on an icon is passed to its owner
// through the signal duploClique. Where the desktop has no notification area
// (servers, the offscreen platform) the calls answer false and keep the reason
// in motivo(): the owner then minimises normally instead of hiding.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QPixmap;
class QIcon;
class QSystemTrayIcon;
class QWidget;

namespace tarimo {

class modTray : public QObject {
    Q_OBJECT
public:
    // The most characters a tip holds; longer tips are cut.
    static constexpr int TamanhoMaximoDica = 63;

    static modTray& instancia();

    // Adds the icon; true when the desktop accepted it. An identifier already
    // in use is changed instead.
    static bool AdicionaIconeBandeja(QWidget* janela, quint32 idIcone, const QIcon& icone, const QString& dica);
    // Changes icon and tip; true when accepted (false for an unknown identifier).
    static bool AlteraIconeBandeja(QWidget* janela, quint32 idIcone, const QIcon& icone, const QString& dica);
    // Removes the icon; true when it was there.
    static bool RemoveIconeBandeja(quint32 idIcone);

    // true when the file is free: its attributes are neither read-only alone
    // (no write bit) nor hidden alone (a name starting with "."), it opens for
    // reading, no other process has it open for writing (a read lease is
    // granted) and nobody holds a lock on it (an exclusive flock is granted).
    // No message either way.
    static bool ArquivoLiberado(const QString& caminho);

    // Whether this desktop shows notification icons at all.
    static bool bandejaDisponivel();
    // Why the last call answered false ("" after a success).
    static QString motivo();
    // The tip as it is shown (cut to TamanhoMaximoDica).
    static QString dicaDe(quint32 idIcone);
    static bool existe(quint32 idIcone);
    static QString cortaDica(const QString& dica) { return dica.left(TamanhoMaximoDica); }

signals:
    void duploClique(QWidget* dono, quint32 idIcone);

private:
    modTray() = default;
    struct Icone {
        QSystemTrayIcon* bandeja = nullptr;
        QPointer<QWidget> dono;
    };
    QHash<quint32, Icone> icones_;
    QString motivo_;
};

} // namespace tarimo
