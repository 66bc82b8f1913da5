// A SPED Fiscal component writing into a temporary folder, with the header the back office fills.
#pragma once

#include "ContagemArquivo.h"
#include "sped/ArtefatoSPED.h"
#include "sped/icms-ipi/DAZuSPEDFiscal.h"
#include "sped/icms-ipi/LeiauteFiscal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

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

// The lines of the file the component writes.
inline QStringList gera(Gerador &g)
{
    return Gerador::linhas(g.salva());
}

// Block 0 as the back office fills it: company complement, accountant, one customer with a
// change of name, the unit and one item with its box conversion.
inline void cadastrosDaEmpresa(TBloco_0 &b)
{
    b.Registro0001New()->IND_MOV = imComDados;
    TRegistro0005 *r5 = b.Registro0005New();
    r5->FANTASIA = "LOJA TESTE";
    r5->CEP = "01310100";
    r5->ENDERECO = "AV PAULISTA";
    r5->NUM = "1000";
    r5->BAIRRO = "BELA VISTA";
    r5->FONE = "1133334444";
    r5->EMAIL = "loja@teste.com.br";
    TRegistro0100 *c = b.Registro0100New();
    c->NOME = "CONTADOR";
    c->CPF = "52998224725";
    c->CRC = "1SP123456";
    c->CEP = "01310100";
    c->ENDERECO = "RUA A";
    c->NUM = "10";
    c->BAIRRO = "CENTRO";
    c->COD_MUN = 3550308;
    TRegistro0150 *p = b.Registro0150New();
    p->COD_PART = "C1";
    p->NOME = "CLIENTE UM";
    p->COD_PAIS = "01058";
    p->CNPJ = "33000167000101";
    p->IE = "ISENTO";
    p->COD_MUN = 3304557;
    p->ENDERECO = "RUA B";
    p->NUM = "20";
    p->BAIRRO = "CENTRO";
    TRegistro0175 *alt = b.Registro0175New();
    alt->DT_ALT = QDate(2024, 1, 15);
    alt->NR_CAMPO = "3";
    alt->CONT_ANT = "NOME ANTIGO";
    TRegistro0190 *u = b.Registro0190New();
    u->UNID = "UN";
    u->DESCR = "UNIDADE";
    TRegistro0200 *i = b.Registro0200New();
    i->COD_ITEM = "P1";
    i->DESCR_ITEM = "PRODUTO UM";
    i->COD_BARRA = "7891234567895";
    i->UNID_INV = "UN";
    i->COD_NCM = "22030000";
    i->ALIQ_ICMS = 18.0;
    i->CEST = "0300700";
    TRegistro0220 *f = b.Registro0220New();
    f->UNID_CONV = "CX";
    f->FAT_CONV = 12;
    f->COD_BARRA = "17891234567892";
}

inline QByteArray crlf(const char *texto)
{
    return QByteArray(texto).replace("\n", "\r\n");
}

inline QByteArray crlf(QByteArray texto)
{
    return texto.replace("\n", "\r\n");
}

// A golden file of the EFD ICMS/IPI writer's tests, as it is stored (lines ending in LF).
inline QByteArray dadosDeTeste(const char *nome)
{
    const QByteArray bytes = leArquivo(QStringLiteral(SPED_ICMSIPI_DADOS "/") + QLatin1String(nome));
    EXPECT_FALSE(bytes.isEmpty()) << "arquivo de teste ausente: " << nome;
    return bytes;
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

// The message of the error `f` raises; empty when it raises none.
inline QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

} // namespace testsped
