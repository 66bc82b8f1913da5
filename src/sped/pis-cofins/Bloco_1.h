// Block 1 of the EFD Contribuições file: the complementary information of the period, written in
// one pass below its opening register.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_1Registros.h"

#include <memory>

namespace spedpiscofins {

// Owns the register tree of the block and gives callers three ways in: New methods to fill it,
// write methods to emit it and Count methods to ask about the lines. The base class reaches the
// opening and closing registers through Abertura and Fechamento, and the content through the
// overridden WriteRegistros and OrdemRegistros. Callers fill the tree first and then write the
// opening, which belongs before the closing. Access to the tree is valid only between
// AlocaRegistros, already run by the constructor, and DescartaRegistros.
class TBloco_1 : public TBlocoPisCofins {
public:
    TBloco_1();
    ~TBloco_1() override;

    // Dereferences the root unchecked, and the reference dies with the tree on the next
    // AlocaRegistros or DescartaRegistros.
    TRegistro1001 &Registro1001() { return *m_1001; }
    TRegistroX990 &Registro1990() { return m_1990; }
    TOpenBlocos &Abertura() override { return *m_1001; }
    TRegistroX990 &Fechamento() override { return m_1990; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    // Creates nothing despite its name: it hands out the root already allocated, so repeated calls
    // return the same object, and null after DescartaRegistros.
    TRegistro1001 *Registro1001New() { return m_1001.get(); }
    // Registers directly below the opening need no parent lookup, since their lists are members of
    // the root.
    TRegistro1010 *Registro1010New() { return m_1001->Registro1010.New(); }
    TRegistro1020 *Registro1020New() { return m_1001->Registro1020.New(); }
    TRegistro1050 *Registro1050New() { return m_1001->Registro1050.New(); }
    TRegistro1100 *Registro1100New() { return m_1001->Registro1100.New(); }
    TRegistro1200 *Registro1200New() { return m_1001->Registro1200.New(); }
    TRegistro1300 *Registro1300New() { return m_1001->Registro1300.New(); }
    TRegistro1500 *Registro1500New() { return m_1001->Registro1500.New(); }
    TRegistro1600 *Registro1600New() { return m_1001->Registro1600.New(); }
    TRegistro1700 *Registro1700New() { return m_1001->Registro1700.New(); }
    TRegistro1800 *Registro1800New() { return m_1001->Registro1800.New(); }
    TRegistro1900 *Registro1900New() { return m_1001->Registro1900.New(); }
    // Children of the last register of their parent's list; without the parent, the message
    // naming both registers.
    TRegistro1011 *Registro1011New();
    TRegistro1101 *Registro1101New();
    TRegistro1210 *Registro1210New();
    TRegistro1220 *Registro1220New();
    TRegistro1501 *Registro1501New();
    TRegistro1610 *Registro1610New();
    TRegistro1620 *Registro1620New();
    TRegistro1809 *Registro1809New();
    // The single 1102 (1502) created with the last 1101 (1501) of the last 1100 (1500).
    TRegistro1102 *Registro1102New();
    TRegistro1502 *Registro1502New();

    // The counts are looked up by register code and do not read the sizes of the lists in the
    // tree.
    int Registro1010Count() const { return Contagem(QStringLiteral("1010")); }
    int Registro1011Count() const { return Contagem(QStringLiteral("1011")); }
    int Registro1020Count() const { return Contagem(QStringLiteral("1020")); }
    int Registro1050Count() const { return Contagem(QStringLiteral("1050")); }
    int Registro1100Count() const { return Contagem(QStringLiteral("1100")); }
    int Registro1101Count() const { return Contagem(QStringLiteral("1101")); }
    // Can be lower than the count of 1101, because the line depends on the CST: documents with 50
    // and 53 give two 1101 and one 1102.
    int Registro1102Count() const { return Contagem(QStringLiteral("1102")); }
    int Registro1200Count() const { return Contagem(QStringLiteral("1200")); }
    int Registro1210Count() const { return Contagem(QStringLiteral("1210")); }
    int Registro1220Count() const { return Contagem(QStringLiteral("1220")); }
    int Registro1300Count() const { return Contagem(QStringLiteral("1300")); }
    int Registro1500Count() const { return Contagem(QStringLiteral("1500")); }
    int Registro1501Count() const { return Contagem(QStringLiteral("1501")); }
    int Registro1502Count() const { return Contagem(QStringLiteral("1502")); }
    int Registro1600Count() const { return Contagem(QStringLiteral("1600")); }
    int Registro1610Count() const { return Contagem(QStringLiteral("1610")); }
    int Registro1620Count() const { return Contagem(QStringLiteral("1620")); }
    int Registro1700Count() const { return Contagem(QStringLiteral("1700")); }
    int Registro1800Count() const { return Contagem(QStringLiteral("1800")); }
    int Registro1809Count() const { return Contagem(QStringLiteral("1809")); }
    int Registro1900Count() const { return Contagem(QStringLiteral("1900")); }

    // Uses WriteX001, not the WritePassada of block A, because this block does not resume from
    // earlier passes.
    void WriteRegistro1001() { WriteX001(); }
    void WriteRegistro1990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    // The body is in the .cpp, so the template can be instantiated only there; a use in another
    // source file would fail to link.
    template <class T>
    T *ultimo(const TRegistroList<T> &lista, const char *filho, const char *pai);
    void writeProcessos();
    void writeCreditosPis();
    void writeAnterioresPis();
    void writeCreditosCofins();
    void writeAnterioresCofins();
    // Takes the base struct by reference, so 1300 and 1700 both fit without a copy; the code in
    // `registro` must match the list the object came from.
    void writeRetencoes(const char *registro, const TRegistroRetencao &r);
    void writeCreditoPeriodo(const char *registro, const TRegistroCreditoPeriodo &r);
    // The fields of a credit document around its contribution (`contribuicao`: CST, base, rate
    // and value, already filled).
    void writeDocumentoCredito(const char *registro, const TRegistroDocumentoCredito &r, const QString &contribuicao);
    void writeContribuicaoAnterior(const char *registro, const TRegistroContribuicaoAnterior &r,
                                   const base::Currency &credito);
    void writeCreditoUtilizado(const char *registro, const TRegistroCreditoUtilizado &r);
    // The cast selects the integer form of LFill. `digitos` is the field width, left at 0 for
    // numbers without a fixed size such as NUM_DOC.
    TCampo inteiro(int valor, int digitos = 0) { return LFill(qint64(valor), digitos); }
    QString valores(std::initializer_list<base::Currency> lista);

    // Sole owner of the root; null between DescartaRegistros and the next AlocaRegistros.
    std::unique_ptr<TRegistro1001> m_1001;
    // Held by value, so Fechamento stays usable after the tree has been freed.
    TRegistroX990 m_1990;
};

} // namespace spedpiscofins
