// A SPED Fiscal component writing into a temporary folder, with the header the back office fills.
#pragma once

#include "ContagemArquivo.h"
#include "sped/ArtefatoSPED.h"
#include "sped/icms-ipi/DAZuSPEDFiscal.h"
#include "sped/icms-ipi/LeiauteFiscal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace testsped {

using namespace spedfiscal;

struct Gerador {
    testsupport::TempDir dir;
    TDAZuSPEDFiscal sped;
    QStringList erros;

    explicit Gerador(QDate inicio = QDate(2024, 1, 1), TDAZuIndAtiv ativ = atOutros)
    {
        sped.SetArquivo(dir.file("sped.txt"));
        sped.SetOnError([this](const QString &m) { erros << m; });
        periodo(inicio, ativ);
    }
    // Every file a test leaves agrees with its own counts and with the layout of its header.
    ~Gerador()
    {
        confere(leArquivo(dir.file("sped.txt")));
        guardaSPED(QStringLiteral("fiscal"), dir.file("sped.txt"));
    }
    static void confere(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        EXPECT_EQ(confereArquivo(bytes), QStringList());
        EXPECT_EQ(ConfereLeiauteFiscal(linhas(bytes)), QStringList());
    }
    // The company header as the back office fills it, for a month starting at `inicio`.
    void periodo(QDate inicio, TDAZuIndAtiv ativ = atOutros)
    {
        sped.SetDT_INI(inicio);
        sped.SetDT_FIN(inicio.addMonths(1).addDays(-1));
        TRegistro0000 *r = sped.Bloco_0().Registro0000New();
        r->COD_VER = vlVersao118;
        r->NOME = "EMPRESA TESTE LTDA";
        r->CNPJ = "11222333000181";
        r->UF = "SP";
        r->IE = "110042490114";
        r->COD_MUN = 3550308;
        r->IND_PERFIL = pfPerfilA;
        r->IND_ATIV = ativ;
    }
    QByteArray salva()
    {
        sped.SaveFileTXT();
        return leArquivo(dir.file("sped.txt"));
    }
    static QStringList linhas(const QByteArray &bytes)
    {
        QStringList out = QString::fromLatin1(bytes).split("\r\n");
        out.removeLast();
        return out;
    }
};

inline QByteArray crlf(const char *texto)
{
    return QByteArray(texto).replace("\n", "\r\n");
}

} // namespace testsped

namespace testsped {

// The lines of register `reg` in the file.
inline QStringList linhasDoRegistro(const QByteArray &bytes, const QString &reg)
{
    QStringList out;
    for (const QString &l : QString::fromLatin1(bytes).split("\r\n"))
        if (l.startsWith('|' + reg + '|'))
            out << l;
    return out;
}

// Number of fields after REG in a line |REG|f1|...|fn|.
inline int camposApos(const QString &linha)
{
    return int(linha.count('|')) - 2;
}

} // namespace testsped
