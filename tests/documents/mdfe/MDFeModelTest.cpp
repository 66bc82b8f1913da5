// The manifest model: its defaults, its owning collections, and a document nested five deep
// (municipality, CT-e, transport unit, cargo unit, seals) built, copied and freed; the sanitizer
// build runs these to show that nothing leaks and nothing is freed twice.
#include "documents/mdfe/model/MDFe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mdfe;
using namespace Qt::StringLiterals;

namespace {

// Exercises the manifest model purely in memory: objects are built, filled through New and Add,
// replaced with SetItem, copied and destroyed, then read back with Count and GetItem. preenche
// gives the two tree tests one known shape, whose labels are made from the loop indices, so an
// expected text can be worked out from a position. The pointers the collections hand out are
// borrowed, since the lists own the items. Vivo keeps its tally in a static, so the test using it
// must bring it back to zero.
TEST(MdfeModel, NewManifestHasTheLayoutsDefaults)
{
    const TMDFe m;
    EXPECT_EQ(m.Ide.indCanalVerde, dfe::tiNao);
    EXPECT_EQ(m.Ide.indCarregaPosterior, dfe::tiNao);
    EXPECT_EQ(m.Ide.tpTransp, ttNenhum);
    EXPECT_EQ(m.Ide.modal, moRodoviario);
    EXPECT_EQ(m.Ide.tpEmit, teTransportadora);
    // A manifest whose environment nobody sets counts as production, so code that builds one for
    // trials has to set this field itself.
    EXPECT_EQ(m.Ide.tpAmb, dfe::taProducao);
    EXPECT_EQ(m.Ide.tpEmis, dfe::teNormal);
    EXPECT_FALSE(m.Ide.dhEmi.isValid());
    EXPECT_TRUE(m.procMDFe.nProt.isEmpty());
    EXPECT_EQ(m.procMDFe.cStat, 0);
    // The lists are named here by hand, so one added to the model is checked only once it is added
    // here too.
    const int vazias[] = {m.Ide.infMunCarrega.Count(), m.Ide.infPercurso.Count(), m.rodo.veicReboque.Count(),
                          m.rodo.lacRodo.Count(), m.rodo.veicTracao.condutor.Count(), m.rodo.valePed.disp.Count(),
                          m.rodo.infANTT.infCIOT.Count(), m.rodo.infANTT.infContratante.Count(),
                          m.rodo.infANTT.infPag.Count(), m.rodo.infANTT.valePed.disp.Count(),
                          m.aquav.infTermCarreg.Count(), m.aquav.infTermDescarreg.Count(),
                          m.aquav.infEmbComb.Count(), m.aquav.infUnidCargaVazia.Count(),
                          m.aquav.infUnidTranspVazia.Count(), m.ferrov.vag.Count(), m.infDoc.infMunDescarga.Count(),
                          m.seg.Count(), m.lacres.Count(), m.autXML.Count()};
    // A failure prints the number found but not which list it came from.
    for (int n : vazias)
        EXPECT_EQ(n, 0);
    EXPECT_EQ(m.rodo.infANTT.valePed.categCombVeic, tcNenhum);
    EXPECT_EQ(m.prodPred.tpCarga, tcGranelSolido);
    EXPECT_EQ(m.tot.vCarga, base::Currency());
}

TEST(MdfeModel, NewItemsHaveTheirOwnDefaults)
{
    TMDFe m;
    // New appends a default item and returns a pointer to it; the list stays the owner, so the
    // test deletes nothing.
    TinfPagCollectionItem *pag = m.rodo.infANTT.infPag.New();
    // Nobody's payment is written as a high-performance operation unless it is one.
    EXPECT_EQ(pag->indAltoDesemp, dfe::tiNao);
    EXPECT_EQ(pag->indAntecipaAdiant, dfe::tiNao);
    EXPECT_EQ(pag->indPag, ipVista);
    EXPECT_EQ(pag->tpAntecip, taNenhum);
    EXPECT_EQ(pag->Comp.Count(), 0);
    EXPECT_EQ(pag->infPrazo.Count(), 0);
    EXPECT_EQ(m.seg.New()->aver.Count(), 0);
    // Each New in the chain creates a parent whose own list is empty, and the next New fills that
    // list.
    TinfCTeCollectionItem *cte = m.infDoc.infMunDescarga.New()->infCTe.New();
    EXPECT_EQ(cte->indPrestacaoParcial, dfe::tieNenhum);
    EXPECT_EQ(cte->infUnidTransp.Count(), 0);
    EXPECT_EQ(cte->peri.Count(), 0);
    EXPECT_EQ(m.rodo.valePed.disp.New()->tpValePed, tvpNenhum);
}

TEST(MdfeModel, NewAndAddAppendDistinctItemsInOrder_AndABadIndexRaises)
{
    TlacresCollection lacres;
    TlacresCollectionItem *a = lacres.New();
    TlacresCollectionItem *b = lacres.Add();
    a->nLacre = u"A"_s;
    b->nLacre = u"B"_s;
    // Stops the test here on a wrong count, since the GetItem calls below would raise instead of
    // reporting it.
    ASSERT_EQ(lacres.Count(), 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(lacres.GetItem(0), a);
    EXPECT_EQ(lacres.GetItem(1)->nLacre, u"B"_s);
    // With two items the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(lacres.GetItem(2), base::Error);
    EXPECT_THROW(lacres.GetItem(-1), base::Error);
    // SetItem replaces and never appends: even the index equal to Count is refused. The test keeps
    // no pointer to the new item, so it cannot free it after the throw.
    EXPECT_THROW(lacres.SetItem(2, new TlacresCollectionItem), base::Error);
}

// An item that counts how many of its kind are alive, to see what the list frees.
struct Vivo {
    static inline int vivos = 0;
    Vivo() { ++vivos; }
    // Copies must be counted too: an implicit copy constructor would skip the increment while the
    // destructor still decremented, and the tally would drift below the truth.
    Vivo(const Vivo &) { ++vivos; }
    ~Vivo() { --vivos; }
};

TEST(MdfeModel, SetItemFreesTheItemItReplaces)
{
    {
        // The list lives in an inner block so that its destructor has run before the last check.
        TColecaoMDFe<Vivo> lista;
        lista.New();
        lista.New();
        ASSERT_EQ(Vivo::vivos, 2);
        // Three are alive from here until SetItem frees the old item 0, which brings the tally
        // back to two. The list owns the new one afterwards, so it must come from the heap.
        Vivo *novo = new Vivo;
        lista.SetItem(0, novo);
        EXPECT_EQ(Vivo::vivos, 2); // the replaced one is gone
        EXPECT_EQ(lista.GetItem(0), novo);
        lista.Clear();
        EXPECT_EQ(Vivo::vivos, 0);
        // Leaves one item for the destructor to free; with the list empty after Clear, the final
        // check would prove nothing about destruction.
        lista.New();
    }
    EXPECT_EQ(Vivo::vivos, 0);
}

// Municipality → CT-e → transport unit → cargo unit → seals, with something at every level.
void preenche(TMDFe &m)
{
    m.Ide.UFIni = u"SP"_s;
    for (int mun = 0; mun < 2; ++mun) {
        TinfMunDescargaCollectionItem *municipio = m.infDoc.infMunDescarga.New();
        municipio->cMunDescarga = 3550308 + mun;
        for (int c = 0; c < 2; ++c) {
            TinfCTeCollectionItem *cte = municipio->infCTe.New();
            // The number is 0, 1, 10 or 11, padded on the left with 3s to 44 characters, so the
            // four keys differ. Municipality 1 with CT-e 1 gives forty-two 3s and then 11.
            cte->chCTe = QString::number(mun * 10 + c).rightJustified(44, u'3');
            cte->peri.New()->nONU = u"1203"_s;
            cte->infNFePrestParcial.New()->chNFe = u"N"_s;
            for (int u = 0; u < 2; ++u) {
                TinfUnidTranspCollectionItem *unidade = cte->infUnidTransp.New();
                unidade->idUnidTransp = u"ABC1D2%1"_s.arg(u);
                unidade->lacUnidTransp.New()->nLacre = u"LT%1"_s.arg(u);
                unidade->qtdRat = base::Currency::fromString(u"1,5"_s);
                for (int k = 0; k < 2; ++k) {
                    TinfUnidCargaCollectionItem *carga = unidade->infUnidCarga.New();
                    carga->idUnidCarga = u"CONT%1"_s.arg(k);
                    // The last digit runs from 0 to 5 across the unit's two cargo units. With
                    // every outer index at 1 and l at 2 it is 1 * 3 + 2 = 5, hence L1115.
                    for (int l = 0; l < 3; ++l)
                        carga->lacUnidCarga.New()->nLacre = u"L%1%2%3%4"_s.arg(mun).arg(c).arg(u).arg(k * 3 + l);
                }
            }
        }
        // A second branch with a single item per level, hung from an NF-e instead of a CT-e.
        municipio->infNFe.New()->infUnidTransp.New()->infUnidCarga.New()->lacUnidCarga.New()->nLacre = u"NF"_s;
        municipio->infMDFeTransp.New()->peri.New()->nONU = u"1202"_s;
    }
    m.rodo.veicTracao.condutor.New()->xNome = u"JOAO"_s;
    m.rodo.infANTT.infPag.New()->Comp.New()->vComp = base::Currency(100);
    m.seg.New()->aver.New()->nAver = u"0001"_s;
    m.lacres.New()->nLacre = u"M1"_s;
    m.rodo.lacRodo.New()->nLacre = u"R1"_s;
}

TEST(MdfeModel, ManifestNestedFiveDeep_IsBuiltCopiedAndFreedLevelByLevel)
{
    // Held by pointer so that it can be destroyed halfway through, while the copies live on.
    auto original = std::make_unique<TMDFe>();
    preenche(*original);
    // Points inside the original's tree, so it must not be used after the reset.
    const TinfUnidCargaCollectionItem *cargaOriginal =
        original->infDoc.infMunDescarga.GetItem(1)->infCTe.GetItem(1)->infUnidTransp.GetItem(1)->infUnidCarga.GetItem(1);
    EXPECT_EQ(cargaOriginal->lacUnidCarga.Count(), 3);
    EXPECT_EQ(cargaOriginal->lacUnidCarga.GetItem(2)->nLacre, u"L1115"_s);

    // Copy construction and copy assignment are separate paths, and both are checked by the same
    // loop below.
    TMDFe copia(*original);
    TMDFe atribuida;
    atribuida.lacres.New()->nLacre = u"antigo"_s;
    atribuida = *original; // the seal it had is freed, the original's are copied
    // The originals go: every copy keeps its own items, down to the last seal.
    original.reset();
    for (const TMDFe *m : {&copia, &atribuida}) {
        ASSERT_EQ(m->infDoc.infMunDescarga.Count(), 2);
        const TinfCTeCollectionItem *cte = m->infDoc.infMunDescarga.GetItem(1)->infCTe.GetItem(1);
        EXPECT_EQ(cte->chCTe, QString::number(11).rightJustified(44, u'3'));
        const TinfUnidTranspCollectionItem *unidade = cte->infUnidTransp.GetItem(1);
        EXPECT_EQ(unidade->lacUnidTransp.GetItem(0)->nLacre, u"LT1"_s);
        EXPECT_EQ(unidade->qtdRat, base::Currency::fromString(u"1,5"_s));
        const TinfUnidCargaCollectionItem *carga = unidade->infUnidCarga.GetItem(1);
        ASSERT_EQ(carga->lacUnidCarga.Count(), 3);
        EXPECT_EQ(carga->lacUnidCarga.GetItem(2)->nLacre, u"L1115"_s);
        // preenche adds one seal here; a count of 2 would mean the assignment had appended to the
        // old list instead of replacing it.
        EXPECT_EQ(m->lacres.Count(), 1);
        EXPECT_EQ(m->lacres.GetItem(0)->nLacre, u"M1"_s);
    }
    // A change in one copy is not seen in the other.
    copia.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0)->infUnidTransp.GetItem(0)->infUnidCarga.GetItem(0)
        ->lacUnidCarga.GetItem(0)->nLacre = u"mudou"_s;
    // All indexes are 0, so the label is still the one preenche wrote.
    EXPECT_EQ(atribuida.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0)->infUnidTransp.GetItem(0)
                  ->infUnidCarga.GetItem(0)->lacUnidCarga.GetItem(0)->nLacre,
              u"L0000"_s);
    // Replacing a whole municipality frees the tree it held.
    copia.infDoc.infMunDescarga.SetItem(0, new TinfMunDescargaCollectionItem);
    // The municipality replaced held two CT-es; the new one starts with none.
    EXPECT_EQ(copia.infDoc.infMunDescarga.GetItem(0)->infCTe.Count(), 0);
}

TEST(MdfeModel, OneCollectionClassInManyPlaces_FillingOneTouchesNoOther)
{
    TMDFe m;
    preenche(m);
    TinfCTeCollectionItem *cte = m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0);
    // Taken before anything is added; preenche puts three seals in each cargo unit.
    const int antes = cte->infUnidTransp.GetItem(0)->infUnidCarga.GetItem(0)->lacUnidCarga.Count();
    m.lacres.New();
    m.rodo.lacRodo.New();
    cte->infUnidTransp.GetItem(0)->lacUnidTransp.New();
    // Each of these three lists held one seal from preenche and received one more.
    EXPECT_EQ(m.lacres.Count(), 2);
    EXPECT_EQ(m.rodo.lacRodo.Count(), 2);
    EXPECT_EQ(cte->infUnidTransp.GetItem(0)->lacUnidTransp.Count(), 2);
    EXPECT_EQ(cte->infUnidTransp.GetItem(0)->infUnidCarga.GetItem(0)->lacUnidCarga.Count(), antes);
    TinfMunDescargaCollectionItem *municipio = m.infDoc.infMunDescarga.GetItem(0);
    // preenche leaves infCT and infNF empty, so the items created here are at index 0.
    municipio->infCT.New()->infUnidTransp.New();
    municipio->infNF.New()->infUnidTransp.New();
    EXPECT_EQ(municipio->infCT.GetItem(0)->infUnidTransp.Count(), 1);
    EXPECT_EQ(municipio->infNF.GetItem(0)->infUnidTransp.Count(), 1);
    EXPECT_EQ(municipio->infNFe.GetItem(0)->infUnidTransp.Count(), 1);
    EXPECT_EQ(municipio->infCTe.GetItem(0)->infUnidTransp.Count(), 2);
    // preenche gives this item only a peri entry, so its unit list must stay empty while its
    // siblings' lists hold one or two.
    EXPECT_EQ(municipio->infMDFeTransp.GetItem(0)->infUnidTransp.Count(), 0);
}

} // namespace
