// The CT-e ini tests' export and import of one document.
#include "CTeIniTestes.h"

#include "support/Artifacts.h"

using namespace cte;
using namespace Qt::StringLiterals;

namespace ctetestes {

// Runs the XML writer over c for its effect on the document; the XML it produces is not kept.
void gerarChave(TCTe &c)
{
    TCTeW w(c);
    w.GerarXml();
}

QString exportar(TCTe &c, const QString &nome)
{
    // A document that already carries an Id keeps it; the writer runs first for an empty one.
    if (c.infCTe.Id.isEmpty())
        gerarChave(c);
    const QString texto = GerarCTeIni(c);
    testsupport::guardaArtefato(u"cte/ini/"_s + nome + u".ini"_s, texto.toUtf8());
    return texto;
}

TCTe importar(const QString &texto, TResultadoCTeIni *resultado, const TLeituraCTeIni &leitura)
{
    TCTe c;
    const TResultadoCTeIni r = LerArqIni(texto, c, leitura);
    // resultado may be null, and then the caller gets the document alone.
    if (resultado)
        *resultado = r;
    return c;
}

void documentosDoMesmoNumero(TCTe &c)
{
    substitutoCompleto(c);
    TInfDoc &docs = c.infCTeNorm.infDoc;
    auto *nfe = docs.infNFe.New();
    nfe->chave = chave(55, 321);
    auto *carga = nfe->infUnidCarga.New();
    carga->idUnidCarga = u"NFE-CARGA"_s;
    carga->lacUnidCarga.New()->nLacre = u"NFE-LACRE"_s;
    auto *outro = docs.infOutros.New();
    outro->tpDoc = tdOutros;
    outro->descOutros = u"PEDIDO"_s;
    outro->nDoc = u"P-1"_s;
    outro->vDocFisc = moeda("10.00");
    auto *transporte = outro->infUnidTransp.New();
    transporte->idUnidTransp = u"OUTRO-VEIC"_s;
    transporte->lacUnidTransp.New()->nLacre = u"OUTRO-LACRE"_s;
    transporte->infUnidCarga.New()->idUnidCarga = u"OUTRO-CARGA"_s;
}

QString diferenca(const QString &a, const QString &b)
{
    // Stops at the first differing character, or at the end of the shorter text when one begins
    // with the other.
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Shows up to 160 characters from each text, starting 80 before the difference: for i = 200
    // the window begins at 120, for i = 30 at 0.
    return u"\n1º: ..."_s + a.mid(qMax<qsizetype>(0, i - 80), 160) + u"\n2º: ..."_s + b.mid(qMax<qsizetype>(0, i - 80), 160);
}

} // namespace ctetestes
