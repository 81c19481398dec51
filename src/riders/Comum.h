#pragma once
// Pieces the riders' windows share: the branch they work for, the program
// version and the masked date boxes.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QLineEdit;

namespace tarimo {

// "Filial Default" of section "Outros Parametros" of VELA2.ini; 0 when absent.
qint32 FilialDefault();

// The version written in the departures and shown in MOV_MOTOQ.
QString VersaoMotoqueiros();

// A masked date box "##/##/####".
QLineEdit* CriaCaixaData(const QString& nome);
// The box's date; invalid when it holds none.
QDate DataDaCaixa(const QLineEdit* caixa);

// "?,?,?": one placeholder per value of a bound list.
QString MarcadoresLista(qsizetype quantos);
// A timestamp column as read; invalid for NULL.
QDateTime MomentoLido(const QVariant& valor);

class Grade;
// CMD_COPIAR of the queries: the grid as spreadsheet text and its message.
void CopiaGradeParaPlanilha(Grade& grade);

// A rider code typed in a box: std::nullopt when not all digits.
std::optional<qint32> CodigoMotoqueiro(const QString& texto);

} // namespace tarimo
