// The CF-e read from INI text or an INI file: the layout's key names and the older ones, numbered
// sections, the version gates, numbers with either decimal mark, the emission date-time and the
// ISSQN defaults and totals.
#include "documents/model/CFe.h"
#include "CFeTestes.h"

#include "../../support/TempDir.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;
using cfetestes::moeda;

namespace {

// The check inside is an EXPECT because the ASSERT macros return without a value and cannot be
// used in a function that returns one. A failed load is therefore reported, and the test goes on
// with the model as it is.
TCFe carregar(const QString &ini)
{
    TCFe cfe;
    EXPECT_TRUE(cfe.LoadFromIni(ini));
    return cfe;
}

} // namespace

TEST(CFeIni, ItemSoComCodigo_UmItemESecaoQueFaltaTerminaALista)
{
    // Sections are looked up by number from 001 upwards and the list ends at the first gap.
    // Produto002 is absent, so Produto003 is not read although it is complete. The item also shows
    // that Codigo is accepted in place of cProd and that indRegra defaults to rounding.
    const TCFe cfe = carregar(u"[Produto001]\nCodigo=123\n\n[Produto003]\ncProd=999\n"_s);
    ASSERT_EQ(cfe.Det.Count(), 1);
    EXPECT_EQ(cfe.Det[0].nItem, 1);
    EXPECT_EQ(cfe.Det[0].Prod.cProd, u"123"_s);
    EXPECT_EQ(cfe.Det[0].Prod.indRegra, irArredondamento);
}

TEST(CFeIni, NomesDoLeiauteENomesAntigos_OPrimeiroValeMesmoVazio)
{
    // Where a value has several key names, the presence of the key decides, not its content. The
    // empty xNome is found first and stops the search, so Razao is not used and the name stays
    // empty. Fantasia, Logradouro, Codigo and NomeRazao have no newer key beside them and are
    // taken.
    const TCFe cfe = carregar(u"[Emitente]\nxNome=\nRazao=RAZAO ANTIGA\nFantasia=LOJA\nUF=MG\nLogradouro=RUA B\nCEP=30100000\n"
                              u"[Identificacao]\nCodigo=4321\nModelo=59\nnNF=77\nnumeroCaixa=3\ntpAmb=1\n"
                              u"[Destinatario]\nCNPJCPF=11144477735\nNomeRazao=CLIENTE\n"_s);
    EXPECT_TRUE(cfe.Emit.xNome.isEmpty());
    EXPECT_EQ(cfe.Emit.xFant, u"LOJA"_s);
    EXPECT_EQ(cfe.Emit.EnderEmit.xLgr, u"RUA B"_s);
    EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 30100000);
    EXPECT_EQ(cfe.ide.cUF, 31); // from the issuer's state
    EXPECT_EQ(cfe.ide.cNF, 4321);
    EXPECT_EQ(cfe.ide.modelo, 59);
    EXPECT_EQ(cfe.ide.nCFe, 77);
    EXPECT_EQ(cfe.ide.numeroCaixa, 3);
    // A cleared model writes environment 2, so production here shows that the key was read.
    EXPECT_EQ(cfe.ide.tpAmb, taProducao);
    EXPECT_EQ(cfe.Dest.CNPJCPF, u"11144477735"_s);
    EXPECT_EQ(cfe.Dest.xNome, u"CLIENTE"_s);
}

TEST(CFeIni, SemChaves_GuardaOQueOModeloTinha)
{
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    // LoadFromIni does not clear the model. Fields without a key keep their values, so a caller
    // that wants a fresh sale has to clear first.
    ASSERT_TRUE(cfe.LoadFromIni(u"[Produto001]\ncProd=2\n"_s));
    EXPECT_EQ(cfe.ide.cUF, 35);
    EXPECT_EQ(cfe.ide.nserieSAT, 900001231);
    EXPECT_EQ(cfe.ide.Emissao(), QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5)));
    EXPECT_EQ(cfe.Emit.xNome, u"MERCADO DE TESTE LTDA"_s);
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, moeda("0.09"));
    // Items are appended to those the model holds.
    ASSERT_EQ(cfe.Det.Count(), 2);
    EXPECT_EQ(cfe.Det[1].Prod.cProd, u"2"_s);
}

TEST(CFeIni, Pagamentos_PagSemCMPCedeAPagto)
{
    struct Caso {
        const char *nome;
        const char16_t *ini;
        int pagamentos;
        TpcnCodigoMP cMP;
    };
    // For one payment number the pag section is tried first and counts only if it has cMP;
    // otherwise Pagto with the same number is tried. If neither has cMP, the list ends there. In
    // the last case 001 comes from pag, 002 from Pagto, and 003 has no cMP, which leaves two
    // payments.
    const Caso casos[] = {
        {"pag sem cMP, Pagto com", u"[pag001]\nvMP=10\n[Pagto001]\ncMP=03\nvPag=12,5\n", 1, mpCartaodeCredito},
        {"pag com cMP", u"[pag001]\ncMP=04\nvMP=10\n[Pagto001]\ncMP=03\n", 1, mpCartaodeDebito},
        {"nenhum com cMP", u"[pag001]\nvMP=10\n[Pagto001]\nvPag=10\n", 0, mpDinheiro},
        {"dois", u"[pag001]\ncMP=01\nvMP=1\n[Pagto002]\ncMP=05\nvMP=2\n[pag003]\nvMP=3\n", 2, mpDinheiro},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TCFe cfe = carregar(QString::fromUtf16(c.ini));
        ASSERT_EQ(cfe.Pagto.Count(), c.pagamentos);
        // The case without payments has no first element to look at, and its cMP in the table is
        // only a filler.
        if (c.pagamentos > 0) {
            EXPECT_EQ(cfe.Pagto[0].cMP, c.cMP);
        }
    }
    // The value must come from the same section as the cMP. The 10 in the rejected pag001 is
    // ignored, and vPag, the other name of vMP, gives 12.5 from a text with a comma.
    EXPECT_EQ(carregar(u"[pag001]\nvMP=10\n[Pagto001]\ncMP=03\nvPag=12,5\n"_s).Pagto[0].vMP, moeda("12.5"));
}

TEST(CFeIni, VersaoDosDados_DecideOndeFicaObsFiscoESeCAutELido)
{
    struct Caso {
        const char *versao;
        int emInfAdic, foraDeInfAdic;
        const char16_t *cAut;
    };
    // Two limits are crossed. From 0.08 the notes go to the list beside InfAdic instead of the one
    // inside it, and from 0.09 cAut is read. At 0.08 the key is present in the INI and the field
    // still stays empty.
    const Caso casos[] = {{"0.07", 1, 0, u""}, {"0.08", 0, 1, u""}, {"0.09", 0, 1, u"AUT123"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.versao);
        // The version is read from the same INI text that it governs, so it has to be known before
        // the notes and payments are read. The second note section exists but has an empty xCampo,
        // which ends the list at one note.
        const TCFe cfe = carregar(u"[infCFe]\nversao="_s + QString::fromLatin1(c.versao) +
                                  u"\n[ObsFisco001]\nCampo=xCampo1\nTexto=texto 1\n[ObsFisco002]\nxCampo=\n"
                                  u"[Pagto001]\ncMP=03\nvMP=10\ncAut=AUT123\n"_s);
        EXPECT_EQ(cfe.InfAdic.obsFisco.Count(), c.emInfAdic);
        EXPECT_EQ(cfe.obsFisco.Count(), c.foraDeInfAdic);
        const cfe::TobsFiscoCollection &lista = c.emInfAdic ? cfe.InfAdic.obsFisco : cfe.obsFisco;
        EXPECT_EQ(lista[0].xCampo, u"xCampo1"_s);
        EXPECT_EQ(lista[0].xTexto, u"texto 1"_s);
        ASSERT_EQ(cfe.Pagto.Count(), 1);
        EXPECT_EQ(cfe.Pagto[0].cAut, QString::fromUtf16(c.cAut));
    }
}

TEST(CFeIni, Numeros_VirgulaOuPontoEOQueNaoConverteFicaNoPadrao)
{
    struct Caso {
        const char16_t *texto;
        const char *esperado;
    };
    // When both marks appear, the last one is the decimal mark and the other separates thousands,
    // so 1.234,56 and 1,234.56 are the same number. Money is kept with four decimals, which rounds
    // 0.123456 to 0.1235. Text that is no number, and empty text, give zero.
    const Caso casos[] = {{u"1.234,56", "1234.56"}, {u"1,234.56", "1234.56"}, {u"12,5", "12.5"},
                          {u"0.123456", "0.1235"},  {u"abc", "0"},              {u"", "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.texto).toStdString());
        const TCFe cfe = carregar(u"[Produto001]\ncProd=1\nvProd="_s + QString::fromUtf16(c.texto) +
                                  u"\nQuantidade="_s + QString::fromUtf16(c.texto) + u'\n');
        EXPECT_EQ(cfe.Det[0].Prod.vProd, moeda(c.esperado));
        // The quantity is a double and is not rounded to four decimals like money, so the one case
        // with six decimals needs its own expected value.
        EXPECT_DOUBLE_EQ(cfe.Det[0].Prod.qCom, QString::fromUtf16(c.texto) == u"0.123456"_s
                                                   ? 0.123456
                                                   : QString::fromLatin1(c.esperado).toDouble());
    }
}

TEST(CFeIni, Emissao_DataEHoraEmTodasAsFormas)
{
    struct Caso {
        const char16_t *chaves;
        QDateTime esperado;
    };
    const QDate dia(2026, 12, 18);
    // dhEmi wins over a separate hEmi, even when it has no seconds. An offset such as -03:00 is
    // dropped without converting the hour. A dhEmi with a date alone means midnight, not the hour
    // the model held. dEmi or Emissao is joined with hEmi, which may be as short as 8:05.
    const Caso casos[] = {
        {u"dhEmi=18/12/2026 10:30:15", QDateTime(dia, QTime(10, 30, 15))},
        {u"dhEmi=2026-12-18T10:30:15-03:00", QDateTime(dia, QTime(10, 30, 15))},
        {u"dhEmi=18/12/2026", QDateTime(dia, QTime(0, 0))},
        {u"dhEmi=18/12/2026 10:30\nhEmi=08:00:00", QDateTime(dia, QTime(10, 30))},
        {u"dEmi=18/12/2026\nhEmi=08:05:09", QDateTime(dia, QTime(8, 5, 9))},
        {u"Emissao=18/12/2026\nhEmi=8:05", QDateTime(dia, QTime(8, 5))},
        // Not a date: what the model held stays.
        {u"dhEmi=ontem", QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5))},
        {u"dhEmi=31/02/2026 10:00", QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5))},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.chaves).toStdString());
        TCFe cfe;
        // The model starts with an emission of its own so that a rejected text can be told from a
        // cleared field. For 31/02/2026 10:00 the hour would be valid, yet neither part is taken
        // and the old date and hour stay together.
        cfe.ide.setEmissao(QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5)));
        ASSERT_TRUE(cfe.LoadFromIni(u"[Identificacao]\n"_s + QString::fromUtf16(c.chaves) + u'\n'));
        EXPECT_EQ(cfe.ide.Emissao(), c.esperado);
    }
}

TEST(CFeIni, ISSQN_IncentivoSemChaveEhNaoETotaisSoDasProprias)
{
    // PIS and COFINS have different values in the two total sections, so a value read from the
    // wrong one shows: 1.5 and 2 belong to the ICMS totals, 0.4 and 0.6 to the ISSQN totals.
    const TCFe cfe = carregar(u"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=10\nMunicipioFatoGerador=3550308\n"
                              u"[Produto002]\ncProd=2\n[ISSQN002]\nindIncFisc=1\n"
                              u"[Total]\nvPIS=1,50\nValorCOFINS=2\nvBC=10\nvCFe=30\n"
                              u"[ISSQNtot]\nValorPISISS=0,40\nvCOFINS=0,60\nValorISSQN=0,50\n"_s);
    ASSERT_EQ(cfe.Det.Count(), 2);
    // The first item has an ISSQN section without indIncFisc, and the missing key must mean no
    // incentive. The second sends 1, which means yes.
    EXPECT_EQ(cfe.Det[0].Imposto.ISSQN.indIncFisc, iiNao);
    EXPECT_EQ(cfe.Det[0].Imposto.ISSQN.cMunFG, 3550308);
    EXPECT_EQ(cfe.Det[1].Imposto.ISSQN.indIncFisc, iiSim);
    const cfe::TTotal &t = cfe.Total;
    EXPECT_EQ(t.ICMSTot.vPIS, moeda("1.5"));
    EXPECT_EQ(t.ICMSTot.vCOFINS, moeda("2"));
    EXPECT_EQ(t.ISSQNtot.vPIS, moeda("0.4"));
    EXPECT_EQ(t.ISSQNtot.vCOFINS, moeda("0.6"));
    EXPECT_EQ(t.ISSQNtot.vPISST, moeda("0"));
    // The base of 10 reaches the ISSQN totals although the ISSQNtot section has no vBC key.
    EXPECT_EQ(t.ISSQNtot.vBC, moeda("10"));
    EXPECT_EQ(t.ISSQNtot.vISS, moeda("0.5"));
    EXPECT_EQ(t.vCFe, moeda("30"));
}

TEST(CFeIni, ImpostosDoItem_SecoesNumeradasEChavesAntigas)
{
    // A note of an item has two numbers of three digits in its section name: OBSFISCODET001002 is
    // the second note of item 1. Its xCampoDet is empty, so the item ends up with one note. The
    // tax sections carry just the item's number.
    const TCFe cfe = carregar(u"[Produto001]\nCodigo=1\nDescricao=ARROZ\nValorUnitario=12,5\nvTotTrib=3,35\n"
                              u"[OBSFISCODET001001]\nxCampoDet=Campo 1\nxTextoDet=Texto 1\n"
                              u"[OBSFISCODET001002]\nxCampoDet=\n"
                              u"[ICMS001]\nCSOSN=102\nOrigem=2\n"
                              u"[PIS001]\nCST=49\n[PISST001]\nValorBase=10\nAliquotaPerc=1,65\n"
                              u"[COFINS001]\nCST=04\nValorBase=10\nAliquota=7,6\nValor=0,76\n"_s);
    const cfe::TDetCollectionItem &d = cfe.Det[0];
    EXPECT_EQ(d.Prod.xProd, u"ARROZ"_s);
    EXPECT_DOUBLE_EQ(d.Prod.vUnCom, 12.5);
    EXPECT_EQ(d.Imposto.vItem12741, moeda("3.35"));
    ASSERT_EQ(d.Prod.obsFiscoDet.Count(), 1);
    EXPECT_EQ(d.Prod.obsFiscoDet[0].xTextoDet, u"Texto 1"_s);
    EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosn102);
    EXPECT_EQ(d.Imposto.ICMS.orig, oeEstrangeiraAdquiridaBrasil);
    // With CSOSN given and no CST key, CST stays at its default. Code that reads the item must not
    // take cst00 as a value the INI informed.
    EXPECT_EQ(d.Imposto.ICMS.CST, cst00);
    EXPECT_EQ(d.Imposto.PIS.CST, pis49);
    EXPECT_EQ(d.Imposto.PISST.vBc, moeda("10"));
    EXPECT_EQ(d.Imposto.PISST.pPis, moeda("1.65"));
    EXPECT_EQ(d.Imposto.COFINS.CST, cof04);
    EXPECT_EQ(d.Imposto.COFINS.vCOFINS, moeda("0.76"));
}

TEST(CFeIni, ArgumentoQueNaoEhIniNemArquivo_MensagensAntesDeTocarNoModelo)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    struct Caso {
        // The argument may be INI text or a path, and the message tells which one it was taken
        // for. XML and a run of 300 letters are refused as INI text, while the short path is
        // looked up and reported as not found.
        QString argumento;
        QString mensagem;
    };
    const QString inexistente = u"/tmp/nao-existe-cfe46.ini"_s;
    const Caso casos[] = {
        {u"<CFe/>"_s, u"String INI informada não é válida."_s},
        {QString(300, u'a'), u"String INI informada não é válida."_s},
        {inexistente, u"Arquivo: "_s + inexistente + u" não encontrado."_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumento.left(40).toStdString());
        try {
            cfe.LoadFromIni(c.argumento);
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted argument
            // does not hide the results of the others.
            ADD_FAILURE() << "aceitou";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        // The model held one item before the calls, and it must still hold it after each refusal.
        EXPECT_EQ(cfe.Det.Count(), 1);
    }
}

TEST(CFeIni, ArquivoNoCodigoDoWindows_LidoComAcentos)
{
    testsupport::TempDir pasta;
    const QString caminho = pasta.path() + u"/venda.ini"_s;
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In Windows-1252 the Ç is the single byte C7, which followed by the letter O is not valid
    // UTF-8. The file therefore cannot be read as UTF-8, and the name below proves that the right
    // code page was used.
    f.write(base::toWindows1252(u"[Emitente]\r\nxNome=AÇOUGUE SÃO JOÃO\r\n[Produto001]\r\ncProd=1\r\n"_s));
    // The file has to be closed before loading, since QFile may still hold the written bytes in
    // its buffer.
    f.close();
    TCFe cfe;
    ASSERT_TRUE(cfe.LoadFromIni(caminho));
    EXPECT_EQ(cfe.Emit.xNome, u"AÇOUGUE SÃO JOÃO"_s);
    EXPECT_EQ(cfe.Det.Count(), 1);
}
