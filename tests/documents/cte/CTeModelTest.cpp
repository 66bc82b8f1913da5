// The CT-e model root: what a new document holds, and a document filled in every party and list
// that is copied and freed (run under the sanitizers, this shows that nothing leaks or is freed twice).
#include "documents/cte/model/CTe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

// Checks the CT-e model on its own, with no reader or writer involved. One test pins the values of
// a freshly built TCTe, another fills a document through preencher, copies it, changes and
// destroys the source and then reads the copy, and the last looks at how the item lists grow and
// where their indexes end. The order in the middle test carries its meaning: the copy has to be
// taken before the source is altered and released, since only then do the later expectations show
// that the two share no items.
TEST(CTeModelo, NewDocument_HasTheDefaults)
{
    const TCTe c;
    EXPECT_EQ(c.ide.indGlobalizado, dfe::tiNao);
    EXPECT_EQ(c.ide.tpCTe, tcNormal);
    EXPECT_EQ(c.ide.modal, dfe::mdRodoviario);
    EXPECT_EQ(c.ide.tpServ, tsNormal);
    EXPECT_EQ(c.ide.forPag, fpPago);
    EXPECT_EQ(c.ide.tpEmis, dfe::teNormal);
    EXPECT_EQ(c.ide.tpAmb, dfe::taProducao);
    EXPECT_EQ(c.ide.retira, rtSim);
    EXPECT_EQ(c.ide.toma03.Toma, tmRemetente);
    EXPECT_EQ(c.ide.toma4.toma, tmRemetente);
    EXPECT_EQ(c.Emit.CRT, crtNenhum);
    EXPECT_EQ(c.toma.indIEToma, dfe::inContribuinte);
    EXPECT_EQ(c.Compl.Entrega.TipoData, tdSemData);
    EXPECT_EQ(c.Compl.Entrega.TipoHora, thSemHorario);
    EXPECT_EQ(c.ide.modelo, 0);
    EXPECT_EQ(c.infCTe.versao, 0);
    // Where the enums start at a particular code, the emission date starts out invalid, the
    // strings are empty and the lists have no items.
    EXPECT_FALSE(c.ide.dhEmi.isValid());
    EXPECT_TRUE(c.infCTe.Id.isEmpty());
    EXPECT_EQ(c.ide.infPercurso.Count(), 0);
    EXPECT_EQ(c.Compl.fluxo.pass.Count(), 0);
    EXPECT_EQ(c.Compl.ObsCont.Count(), 0);
    EXPECT_EQ(c.Compl.ObsFisco.Count(), 0);
    EXPECT_EQ(c.autXML.Count(), 0);
    EXPECT_EQ(c.procCTe.cStat, 0);
    EXPECT_TRUE(c.procCTe.Gerador.ListaDeAlertas.isEmpty());
    EXPECT_TRUE(c.signature.DigestValue.isEmpty());
}

// Puts a value in the lists and nested groups that the copy test reads later, so a member left out
// of the copy shows up as an empty string or a wrong count. It expects a new document: the lists
// are appended to, so a second call on the same object would double their items.
void preencher(TCTe &c)
{
    c.infCTe.Id = u"CTe35240312345678000195570010000000011000000010"_s;
    c.infCTe.versao = 4.00;
    c.ide.modelo = 57;
    c.ide.nCT = 1;
    c.ide.dhEmi = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    c.ide.toma4.xNome = u"TOMADOR & CIA"_s;
    c.ide.toma4.enderToma.xMun = u"SÃO PAULO"_s;
    for (const char *uf : {"SP", "MG", "RJ"})
        c.ide.infPercurso.New()->UFPer = QString::fromLatin1(uf);
    c.Compl.xObs = u"Observação"_s;
    // One item comes from Add and one from New, so the copy has to carry items made by either
    // call.
    c.Compl.fluxo.pass.Add()->xPass = u"GRU"_s;
    c.Compl.fluxo.pass.New()->xPass = u"VCP"_s;
    c.Compl.Entrega.TipoData = tdNoPeriodo;
    // A null QTime beside a valid date is taken as midnight, so the copy can be checked by its
    // date alone.
    c.Compl.Entrega.noPeriodo.dIni = QDateTime(QDate(2024, 3, 6), QTime());
    auto *obs = c.Compl.ObsCont.New();
    obs->xCampo = u"Campo"_s;
    obs->xTexto = u"Texto"_s;
    c.Compl.ObsFisco.New()->xCampo = u"Fisco"_s;
    c.Emit.CNPJ = u"12345678000195"_s;
    c.Emit.enderEmit.fone = u"1133334444"_s;
    c.Emit.CRT = crtRegimeNormal;
    c.toma.xNome = u"Tomador OS"_s;
    c.toma.enderToma.cPais = 1058;
    c.rem.xNome = u"Remetente"_s;
    c.rem.locColeta.xNome = u"Coleta"_s;
    c.exped.enderExped.xLgr = u"Rua A"_s;
    c.receb.enderReceb.xLgr = u"Rua B"_s;
    c.dest.locEnt.xNome = u"Entrega"_s;
    c.dest.enderDest.CEP = 1310100;
    // No upper bound in the model: only the writer holds the layout's limits.
    for (int i = 0; i < 1000; ++i)
        c.autXML.New()->CNPJCPF = QString::number(10000000000 + i);
    c.infRespTec.CNPJ = u"98765432000198"_s;
    c.infRespTec.idCSRT = 1;
    c.infCTeSupl.qrCodCTe = u"https://exemplo/qrcode?chCTe=1"_s;
    c.origem.UF = u"SP"_s;
    c.destino.UF = u"RJ"_s;
    c.procCTe.nProt = u"135240000000001"_s;
    c.procCTe.Gerador.ListaDeAlertas << u"alerta"_s;
    c.signature.DigestValue = u"abc="_s;
}

TEST(CTeModelo, FilledDocument_IsCopiedDeepAndFreed)
{
    // Held by pointer so that the source can be destroyed while the copy is still in scope.
    auto original = std::make_unique<TCTe>();
    preencher(*original);
    ASSERT_EQ(original->autXML.Count(), 1000);
    EXPECT_NE(original->autXML.Items(0), original->autXML.Items(1));

    TCTe copia = *original;
    // Replacing an item frees the one it replaces; the copy keeps its own.
    auto *novo = new TautXMLCollectionItem;
    novo->CNPJCPF = u"00000000000"_s;
    // The list takes over novo, so the test must not delete it.
    original->autXML.SetItem(0, novo);
    // Index 1 is MG, the very item looked up in the copy below.
    original->ide.infPercurso.Delete(1);
    original->Compl.fluxo.pass.Clear();
    // From here on, a pointer still shared with the copy would dangle, and the reads that follow
    // would touch freed memory.
    original.reset();

    EXPECT_EQ(copia.autXML.Count(), 1000);
    EXPECT_EQ(copia.autXML.Items(0)->CNPJCPF, u"10000000000"_s);
    // The last key is 10000000000 + 999, so order and contents came across along with the count.
    EXPECT_EQ(copia.autXML.Items(999)->CNPJCPF, u"10000000999"_s);
    ASSERT_EQ(copia.ide.infPercurso.Count(), 3);
    EXPECT_EQ(copia.ide.infPercurso.Items(1)->UFPer, u"MG"_s);
    ASSERT_EQ(copia.Compl.fluxo.pass.Count(), 2);
    EXPECT_EQ(copia.Compl.fluxo.pass.Items(1)->xPass, u"VCP"_s);
    EXPECT_EQ(copia.Compl.ObsCont.Items(0)->xTexto, u"Texto"_s);
    EXPECT_EQ(copia.Compl.ObsFisco.Items(0)->xCampo, u"Fisco"_s);
    EXPECT_EQ(copia.ide.toma4.xNome, u"TOMADOR & CIA"_s);
    EXPECT_EQ(copia.Compl.Entrega.noPeriodo.dIni.date(), QDate(2024, 3, 6));
    EXPECT_EQ(copia.rem.locColeta.xNome, u"Coleta"_s);
    EXPECT_EQ(copia.dest.locEnt.xNome, u"Entrega"_s);
    EXPECT_EQ(copia.Emit.CRT, crtRegimeNormal);
    EXPECT_EQ(copia.procCTe.nProt, u"135240000000001"_s);
    EXPECT_EQ(copia.signature.DigestValue, u"abc="_s);
    EXPECT_EQ(copia.destino.UF, u"RJ"_s);
}

// Both calls append at the end and hand back the stored item itself, which is why pointers are
// compared. With two items, index 2 is the first one refused.
TEST(CTeModelo, AddAndNew_AppendDistinctItemsWithTheirGroups)
{
    TCTe c;
    TObsContCollectionItem *a = c.Compl.ObsCont.Add();
    TObsContCollectionItem *b = c.Compl.ObsCont.New();
    EXPECT_NE(a, b);
    EXPECT_EQ(c.Compl.ObsCont.Count(), 2);
    EXPECT_EQ(c.Compl.ObsCont.Items(1), b);
    EXPECT_EQ(c.Compl.ObsFisco.Count(), 0); // the two remark lists are apart
    EXPECT_THROW(c.Compl.ObsCont.Items(2), base::Error);
}

} // namespace
