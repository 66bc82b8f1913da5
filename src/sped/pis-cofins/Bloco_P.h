// Block P of the EFD Contribuições file: the social security contribution on gross revenue,
// written in one pass below its opening register for periods before 2025.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_PRegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_P : public TBlocoPisCofins {
public:
    TBloco_P();
    ~TBloco_P() override;

    TRegistroP001 &RegistroP001() { return *m_p001; }
    TRegistroX990 &RegistroP990() { return m_p990; }
    TOpenBlocos &Abertura() override { return *m_p001; }
    TRegistroX990 &Fechamento() override { return m_p990; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    TRegistroP001 *RegistroP001New() { return m_p001.get(); }
    TRegistroP010 *RegistroP010New() { return m_p001->RegistroP010.New(); }
    TRegistroP200 *RegistroP200New() { return m_p001->RegistroP200.New(); }
    // Children of the last register of their parent's list (P110, P199: of the last P100 of the
    // last P010); without the parent, the message naming both registers.
    TRegistroP100 *RegistroP100New();
    TRegistroP110 *RegistroP110New();
    TRegistroP199 *RegistroP199New();
    TRegistroP210 *RegistroP210New();

    SPED_CONTAGEM(P010)
    SPED_CONTAGEM(P100)
    SPED_CONTAGEM(P110)
    SPED_CONTAGEM(P199)
    SPED_CONTAGEM(P200)
    SPED_CONTAGEM(P210)

    // Nothing from 2025, when the contribution left the file.
    void WriteRegistroP001();
    void WriteRegistroP990();

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    bool foraDoArquivo() const { return DT_INI() >= QDate(2025, 1, 1); }

    std::unique_ptr<TRegistroP001> m_p001;
    TRegistroX990 m_p990;
};

} // namespace spedpiscofins
