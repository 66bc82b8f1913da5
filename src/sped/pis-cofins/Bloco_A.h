// Block A of the EFD Contribuições file: service documents subject to ISS, establishment by
// establishment. Written in one pass or in several, each pass writing what was added since the
// last one and then freeing it.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_ARegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_A : public TBlocoPisCofins {
public:
    TBloco_A();
    ~TBloco_A() override;

    TRegistroA001 &RegistroA001() { return *m_a001; }
    TRegistroX990 &RegistroA990() { return m_a990; }
    TOpenBlocos &Abertura() override { return *m_a001; }
    bool EscritoEmPassadas() const override { return true; }
    TRegistroX990 &Fechamento() override { return m_a990; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    TRegistroA001 *RegistroA001New() { return m_a001.get(); }
    TRegistroA010 *RegistroA010New() { return m_a001->RegistroA010.New(); }
    // A document of the last establishment, or a child of its last document; without the parent,
    // the message naming both registers.
    TRegistroA100 *RegistroA100New();
    TRegistroA110 *RegistroA110New();
    TRegistroA111 *RegistroA111New();
    TRegistroA120 *RegistroA120New();
    TRegistroA170 *RegistroA170New();

    // Lines of each register type written in the current generation; the establishments written
    // so far are where the next pass starts.
    int RegistroA010Count() const { return Contagem(QStringLiteral("A010")); }
    int RegistroA100Count() const { return Contagem(QStringLiteral("A100")); }
    int RegistroA110Count() const { return Contagem(QStringLiteral("A110")); }
    int RegistroA111Count() const { return Contagem(QStringLiteral("A111")); }
    int RegistroA120Count() const { return Contagem(QStringLiteral("A120")); }
    int RegistroA170Count() const { return Contagem(QStringLiteral("A170")); }

    void WriteRegistroA001() { WritePassada(); }
    void WriteRegistroA990() { WriteFechamento(); }

protected:
    // The establishment step of a pass.
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroA010 *ultimoA010(const char *filho);
    TRegistroA100 *ultimoA100(const char *filho);
    void compactaA170(TRegistroA170 &r);
    void writeDocumentos(TRegistroA010 &estabelecimento);
    void writeA100(TRegistroA100 &r);
    void writeA120(const TRegistroA120 &r);
    void writeA170(const TRegistroA170 &r);
    // A money Variant: null or unassigned is zero; `vazioSeZero` gives an empty field for zero.
    QString valor(const QVariant &v, bool vazioSeZero = false);
    // A rate Variant with four decimals and a comma; null or unassigned is zero.
    QString aliquota(const QVariant &v);

    std::unique_ptr<TRegistroA001> m_a001;
    TRegistroX990 m_a990;
};

} // namespace spedpiscofins
