// Goods documents for the block C tests, filled as the back office fills them, and the reading of
// fields out of the written lines.
#pragma once

#include "GeradorTeste.h"

#include <QRegularExpression>

namespace testsped {

inline base::Currency valor(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

// Access keys of company 11222333000181 in January 2024 (check digit by the modulo-11 rule of the
// NF-e key): NF-e 1501 to 1504 of series 1 and NFC-e 301.
inline QString chave(int numero)
{
    switch (numero) {
    case 1501: return QStringLiteral("35240111222333000181550010000015011000105075");
    case 1502: return QStringLiteral("35240111222333000181550010000015021000105145");
    case 1503: return QStringLiteral("35240111222333000181550010000015031000105215");
    case 1504: return QStringLiteral("35240111222333000181550010000015041000105280");
    case 301: return QStringLiteral("35240111222333000181650010000003011000021073");
    default: return {};
    }
}

// Block C with data, and an NF-e of sale of 100,00 as the back office fills it.
inline TRegistroC100 *nfeDeVenda(TBloco_C &c, int numero, QDate data = QDate(2024, 1, 10))
{
    c.RegistroC001New()->IND_MOV = imComDados;
    TRegistroC100 *d = c.RegistroC100New();
    d->IND_OPER = tpSaidaPrestacao;
    d->IND_EMIT = edEmissaoPropria;
    d->COD_PART = QStringLiteral("C1");
    d->COD_MOD = QStringLiteral("55");
    d->COD_SIT = sdRegular;
    d->SER = QStringLiteral("1");
    d->NUM_DOC = QString::number(numero);
    d->CHV_NFE = chave(numero);
    d->DT_DOC = d->DT_E_S = data;
    d->VL_DOC = d->VL_MERC = valor("100");
    d->IND_PGTO = tpVista;
    d->IND_FRT = tfSemCobrancaFrete;
    return d;
}

// The fields of a line |REG|f1|...|fn| numbered as the layout does: 1 is REG.
inline QString campo(const QString &linha, int n)
{
    return linha.split(u'|').value(n);
}

// The lines of `reg` among `linhas`.
inline QStringList doRegistro(const QStringList &linhas, const QString &reg)
{
    return linhas.filter(QRegularExpression(QStringLiteral("^\\|") + reg + QStringLiteral("\\|")));
}

} // namespace testsped
