// The register lists of the SPED blocks: registers kept from pass to pass, handed back at their
// defaults, and lists moved whole.
#include "sped/common/RegistroList.h"

#include <gtest/gtest.h>

using namespace sped;

namespace {

// Exercises TRegistroList with a register that owns a list of children, the nesting needed to see
// whether clearing and moving reach the inner level. One test fills, clears and refills a list;
// the other moves lists by construction and by assignment, then uses the emptied source again.
struct Filho {
    QString texto;
};

// The default of 7 is deliberately not zero, so restoring defaults can be told from zeroing the
// memory.
struct Registro {
    QString codigo;
    int numero = 7;
    TRegistroList<Filho> filhos;
};

} // namespace

TEST(SpedRegistroList, ClearedRegistersComeBackAtTheirDefaultsWithoutChildren)
{
    TRegistroList<Registro> lista;
    Registro *primeiro = lista.New();
    primeiro->codigo = QStringLiteral("A");
    primeiro->numero = 1;
    primeiro->filhos.New()->texto = QStringLiteral("filho");
    lista.New()->codigo = QStringLiteral("B");
    lista.Clear();
    EXPECT_TRUE(lista.IsEmpty());
    EXPECT_EQ(lista.Last(), nullptr);
    EXPECT_EQ(lista.begin(), lista.end());

    Registro *reusado = lista.New();
    EXPECT_EQ(reusado, primeiro); // kept, not made again
    EXPECT_TRUE(reusado->codigo.isNull());
    EXPECT_EQ(reusado->numero, 7);
    EXPECT_TRUE(reusado->filhos.IsEmpty());
    EXPECT_TRUE(reusado->filhos.New()->texto.isNull());
    EXPECT_EQ(lista.Count(), 1);
    // Indexes start at 0 and run over registers in use: after one New the count is 1, so 1 is out
    // of range.
    EXPECT_THROW(lista.Items(1), EDAZuSPEDException);
}

TEST(SpedRegistroList, MovedListTakesTheRegistersAndLeavesItsSourceEmpty)
{
    TRegistroList<Registro> origem;
    origem.New()->codigo = QStringLiteral("A");
    origem.New()->codigo = QStringLiteral("B");
    TRegistroList<Registro> construida(std::move(origem));
    EXPECT_EQ(construida.Count(), 2);
    EXPECT_EQ(origem.Count(), 0);
    EXPECT_EQ(origem.begin(), origem.end());

    TRegistroList<Registro> atribuida;
    atribuida.New()->codigo = QStringLiteral("C");
    // The target already holds "C", which the assignment must replace, not extend.
    atribuida = std::move(construida);
    ASSERT_EQ(atribuida.Count(), 2);
    EXPECT_EQ(atribuida.Items(1)->codigo, "B");
    EXPECT_EQ(construida.Count(), 0);
    EXPECT_EQ(construida.begin(), construida.end());
    EXPECT_TRUE(construida.New()->codigo.isNull());
}
