// Block I of the EFD Contribuições file: the revenue of financial and insurance companies,
// establishment by establishment. Written in one pass or in several, each pass writing what was
// added since the last one and then freeing it.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_IRegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_I : public TBlocoPisCofins {
public:
    TBloco_I();
    ~TBloco_I() override;

    TRegistroI001 &RegistroI001() { return *m_i001; }
    TRegistroX990 &RegistroI990() { return m_i990; }
    TOpenBlocos &Abertura() override { return *m_i001; }
    TRegistroX990 &Fechamento() override { return m_i990; }
    // Before 2014 the file has no block I, so nothing of it can be added too late.
    bool EscritoEmPassadas() const override { return DT_INI() >= QDate(2014, 1, 1); }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    TRegistroI001 *RegistroI001New() { return m_i001.get(); }
    TRegistroI010 *RegistroI010New() { return m_i001->RegistroI010.New(); }
    // Registers of the last establishment, of its last revenue line (I100), of that line's last
    // detail (I200) or of that detail's last composition (I300); without the parent, the message
    // naming both registers. Revenue lines already written are freed and take no more children.
    TRegistroI100 *RegistroI100New();
    TRegistroI199 *RegistroI199New();
    TRegistroI200 *RegistroI200New();
    TRegistroI299 *RegistroI299New();
    TRegistroI300 *RegistroI300New();
    TRegistroI399 *RegistroI399New();

    // Lines of each register type written in the current generation; the establishments written
    // so far are where the next pass starts.
    SPED_CONTAGEM(I010)
    SPED_CONTAGEM(I100)
    SPED_CONTAGEM(I199)
    SPED_CONTAGEM(I200)
    SPED_CONTAGEM(I299)
    SPED_CONTAGEM(I300)
    SPED_CONTAGEM(I399)

    // The opening line on the first call, then what was added since the previous call.
    void WriteRegistroI001() { WritePassada(); }
    void WriteRegistroI990() { WriteFechamento(); }

protected:
    // The establishment step of a pass.
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroI100 *ultimoI100(const char *filho);
    TRegistroI200 *ultimoI200(const char *filho);
    void writeReceitas(TRegistroI010 &estabelecimento);
    void writeI100(const TRegistroI100 &r);
    void writeI200(const TRegistroI200 &r);
    TCampo valor(double v) { return LFill(v, 0, 2); }

    std::unique_ptr<TRegistroI001> m_i001;
    TRegistroX990 m_i990;
};

} // namespace spedpiscofins
