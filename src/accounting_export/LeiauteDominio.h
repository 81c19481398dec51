#pragma once
// The layout of the Domínio file as one table: the field count of every
// record type and the group it belongs to, with the order the groups and
// their records follow. The writer checks every line against it before the
// file is published, and ConfereArquivoDominio checks a file already written
// against the same table, so the two can never disagree.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarimo::dominio {

// Fields of each record type, the type itself included; 0 for an unknown type.
int CamposDoTipo(const QString& tipo);
// Every record type of the layout, in the order of the file's groups.
QStringList TiposDoLeiaute();

// The order of the records: groups in the file's order, and inside a group
// each record after the one it belongs to (0110 after its 0100, 2030 after
// its invoice's 2020, 4710 after its coupon's 4700, a 4000 closed by at least
// one 4010 before the next closing or the end).
class OrdemLeiaute {
public:
    // false with *motivo when `tipo` may not follow what came before.
    bool aceita(const QString& tipo, QString* motivo);
    // At the end of the file: false when the last group was left open.
    bool termina(QString* motivo) const;

private:
    QString anterior_;
    int grupo_ = -1;
    bool reducaoAberta_ = false;
    bool cupomAberto_ = false;
};

struct ConferenciaArquivo {
    bool lido = false;         // the file could be read
    QStringList problemas;     // empty when the file follows the layout
    int problemasOmitidos = 0; // beyond the first ones listed
    QMap<QString, int> linhasPorTipo;
    qint64 linhas = 0;
};

// Checks a file already written: Windows-1252 (no BOM, no UTF-8, no byte the
// code page leaves undefined), CR LF after every line, "|" at the start and
// end, the field count of each type and the order of the groups. Reads in
// blocks: memory does not grow with the file.
ConferenciaArquivo ConfereArquivoDominio(const QString& caminho);

} // namespace tarimo::dominio
