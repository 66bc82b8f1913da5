// Block C of the EFD Contribuições file: establishments and goods documents. Written in one
// pass or in several, each pass writing what was added since the last one and then freeing it.
#pragma once

#include "sped/pis-cofins/BlocoPisCofins.h"
#include "sped/pis-cofins/Bloco_CRegistros.h"

#include <memory>

namespace spedpiscofins {

class TBloco_C : public TBlocoPisCofins {
public:
    TBloco_C();
    ~TBloco_C() override;

    TRegistroC001 &RegistroC001() { return *m_c001; }
    TRegistroX990 &RegistroC990() { return m_c990; }
    TOpenBlocos &Abertura() override { return *m_c001; }
    TRegistroX990 &Fechamento() override { return m_c990; }

    void AlocaRegistros() override;
    void DescartaRegistros() override;

    TRegistroC001 *RegistroC001New() { return m_c001.get(); }
    TRegistroC010 *RegistroC010New() { return m_c001->RegistroC010.New(); }
    // Registers of the last establishment, of its last document (C100), or of its last
    // consolidation (C180, C190); without the parent, the message naming both registers.
    TRegistroC100 *RegistroC100New();
    TRegistroC180 *RegistroC180New();
    TRegistroC190 *RegistroC190New();
    TRegistroC110 *RegistroC110New();
    TRegistroC111 *RegistroC111New();
    TRegistroC120 *RegistroC120New();
    TRegistroC170 *RegistroC170New();
    TRegistroC175 *RegistroC175New();
    TRegistroC181 *RegistroC181New();
    TRegistroC185 *RegistroC185New();
    TRegistroC188 *RegistroC188New();
    TRegistroC191 *RegistroC191New();
    TRegistroC195 *RegistroC195New();
    TRegistroC198 *RegistroC198New();
    TRegistroC199 *RegistroC199New();

    // Establishments written so far in this generation: where the next pass starts.
    int RegistroC010Count() const { return Contagem(QStringLiteral("C010")); }

    void WriteRegistroC001();
    void WriteRegistroC990() { WriteFechamento(); }

protected:
    // The establishment step of a pass.
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroC010 *ultimoC010(const char *filho);
    TRegistroC100 *ultimoC100(const char *filho);
    TRegistroC180 *ultimoC180(const char *filho);
    TRegistroC190 *ultimoC190(const char *filho);
    void confereEstabelecimentosGravados(int gravados);
    void writeGrupos(TRegistroC010 &estabelecimento);
    void writeC100(TRegistroC100 &r);
    void writeC100Filhos(const TRegistroC100 &r);
    void writeC170(const TRegistroC170 &r);
    void writeC175(const TRegistroC175 &r);
    void writeC180(const TRegistroC180 &r);
    void writeC181(const TRegistroC181 &r);
    void writeC185(const TRegistroC185 &r);
    void writeC190(const TRegistroC190 &r);
    void writeC191(const TRegistroC191 &r);
    void writeC195(const TRegistroC195 &r);
    void writeProcesso(const char *registro, const TRegistroProcesso &r);

    std::unique_ptr<TRegistroC001> m_c001;
    TRegistroX990 m_c990;
};

} // namespace spedpiscofins
