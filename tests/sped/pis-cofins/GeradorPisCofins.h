// A SPED Contribuições component writing into a temporary folder, with the entity header and the
// tax regime the back office fills, and the recount of the file from its bytes.
#pragma once

#include "sped/ArtefatoSPED.h"
#include "LeiauteOficial.h"
#include "sped/icms-ipi/ContagemArquivo.h"
#include "sped/pis-cofins/DAZuSPEDPisCofins.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

// Readable failures: texts print as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace testpiscofins {

using namespace spedpiscofins;
using testsped::confereArquivo;
using testsped::leArquivo;

inline QByteArray dadosDeTeste(const QString &nome)
{
    return leArquivo(QStringLiteral(SPED_PISCOFINS_DADOS "/") + nome);
}

inline base::Currency valor(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

struct Gerador {
    testsupport::TempDir dir;
    TDAZuSPEDPisCofins sped;
    QStringList erros;

    explicit Gerador(QDate inicio = QDate(2014, 1, 1))
    {
        sped.SetArquivo(arquivo());
        sped.SetOnError([this](const QString &m) { erros << m; });
        periodo(inicio);
    }
    ~Gerador() { testsped::guardaSPED(QStringLiteral("pis-cofins"), arquivo()); }
    QString arquivo() const { return dir.file(QStringLiteral("spc.txt")); }
    // A month from `inicio` and the header of a commercial company on the non-cumulative regime.
    void periodo(QDate inicio)
    {
        sped.SetDT_INI(inicio);
        sped.SetDT_FIN(inicio.addMonths(1).addDays(-1));
        TRegistro0000 *r = sped.Bloco_0().Registro0000New();
        r->COD_VER = vlVersao201;
        r->IND_SIT_ESP = indNenhum;
        r->NOME = QStringLiteral("COMÉRCIO DE CALÇADOS LTDA");
        r->CNPJ = QStringLiteral("11222333000181");
        r->UF = QStringLiteral("SP");
        r->COD_MUN = 3550308;
        r->IND_ATIV = indAtivComercio;
        sped.Bloco_0().Registro0001New()->IND_MOV = imComDados;
    }
    // The establishment of block 0 that the children of 0140 hang on.
    TRegistro0140 *estabelecimento()
    {
        TRegistro0140 *e = sped.Bloco_0().Registro0140New();
        e->COD_EST = QStringLiteral("1");
        e->NOME = QStringLiteral("LOJA");
        e->CNPJ = QStringLiteral("11222333000181");
        e->UF = QStringLiteral("SP");
        e->COD_MUN = 3550308;
        return e;
    }
    // Block C with data and one establishment.
    TRegistroC010 *blocoC()
    {
        sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
        TRegistroC010 *e = sped.Bloco_C().RegistroC010New();
        e->CNPJ = QStringLiteral("11222333000181");
        e->IND_ESCRI = IndEscriIndividualizado;
        return e;
    }
    QByteArray salva()
    {
        sped.SaveFileTXT();
        return leArquivo(arquivo());
    }
    // The file's lines, and a check that it agrees with its own counts and with the layout.
    QStringList salvaLinhas()
    {
        const QByteArray bytes = salva();
        EXPECT_EQ(confereArquivo(bytes), QStringList());
        QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        out.removeLast();
        EXPECT_EQ(confereLeiaute(out), QStringList());
        return out;
    }
};

// The message of the exception of type E that `f` raises; a failure when it raises none.
template <class E>
QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    ADD_FAILURE() << "sem exceção";
    return {};
}

// The lines of register `reg` among `linhas`.
inline QStringList doRegistro(const QStringList &linhas, const QString &reg)
{
    QStringList out;
    for (const QString &l : linhas)
        if (l.startsWith(u'|' + reg + u'|'))
            out << l;
    return out;
}

// Field `n` of a line, numbered as the layout does (1 is the register code).
inline QString campo(const QString &linha, int n)
{
    return linha.split(u'|').value(n);
}

} // namespace testpiscofins
