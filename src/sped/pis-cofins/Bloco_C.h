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
    bool EscritoEmPassadas() const override { return true; }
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
    // Retail registers of the last establishment and the children of its last such register (C481
    // and C485: of the last day summary of its last printer).
    TRegistroC380 *RegistroC380New();
    TRegistroC381 *RegistroC381New();
    TRegistroC385 *RegistroC385New();
    TRegistroC395 *RegistroC395New();
    TRegistroC396 *RegistroC396New();
    TRegistroC400 *RegistroC400New();
    TRegistroC405 *RegistroC405New();
    TRegistroC481 *RegistroC481New();
    TRegistroC485 *RegistroC485New();
    TRegistroC489 *RegistroC489New();
    TRegistroC490 *RegistroC490New();
    TRegistroC491 *RegistroC491New();
    TRegistroC495 *RegistroC495New();
    TRegistroC499 *RegistroC499New();
    // Utility bills, their consolidations, CF-e and SAT summaries of the last establishment, and
    // the children of its last such register.
    TRegistroC500 *RegistroC500New();
    TRegistroC501 *RegistroC501New();
    TRegistroC505 *RegistroC505New();
    TRegistroC509 *RegistroC509New();
    TRegistroC600 *RegistroC600New();
    TRegistroC601 *RegistroC601New();
    TRegistroC605 *RegistroC605New();
    TRegistroC609 *RegistroC609New();
    TRegistroC800 *RegistroC800New();
    TRegistroC810 *RegistroC810New();
    TRegistroC820 *RegistroC820New();
    TRegistroC830 *RegistroC830New();
    TRegistroC860 *RegistroC860New();
    TRegistroC870 *RegistroC870New();
    TRegistroC880 *RegistroC880New();
    TRegistroC890 *RegistroC890New();

    // Lines of each register type written in the current generation; the establishments written
    // so far are where the next pass starts.
    int RegistroC010Count() const { return Contagem(QStringLiteral("C010")); }
    int RegistroC100Count() const { return Contagem(QStringLiteral("C100")); }
    int RegistroC110Count() const { return Contagem(QStringLiteral("C110")); }
    int RegistroC111Count() const { return Contagem(QStringLiteral("C111")); }
    int RegistroC120Count() const { return Contagem(QStringLiteral("C120")); }
    int RegistroC170Count() const { return Contagem(QStringLiteral("C170")); }
    int RegistroC175Count() const { return Contagem(QStringLiteral("C175")); }
    int RegistroC180Count() const { return Contagem(QStringLiteral("C180")); }
    int RegistroC181Count() const { return Contagem(QStringLiteral("C181")); }
    int RegistroC185Count() const { return Contagem(QStringLiteral("C185")); }
    int RegistroC188Count() const { return Contagem(QStringLiteral("C188")); }
    int RegistroC190Count() const { return Contagem(QStringLiteral("C190")); }
    int RegistroC191Count() const { return Contagem(QStringLiteral("C191")); }
    int RegistroC195Count() const { return Contagem(QStringLiteral("C195")); }
    int RegistroC198Count() const { return Contagem(QStringLiteral("C198")); }
    int RegistroC199Count() const { return Contagem(QStringLiteral("C199")); }
    int RegistroC380Count() const { return Contagem(QStringLiteral("C380")); }
    int RegistroC381Count() const { return Contagem(QStringLiteral("C381")); }
    int RegistroC385Count() const { return Contagem(QStringLiteral("C385")); }
    int RegistroC395Count() const { return Contagem(QStringLiteral("C395")); }
    int RegistroC396Count() const { return Contagem(QStringLiteral("C396")); }
    int RegistroC400Count() const { return Contagem(QStringLiteral("C400")); }
    int RegistroC405Count() const { return Contagem(QStringLiteral("C405")); }
    int RegistroC481Count() const { return Contagem(QStringLiteral("C481")); }
    int RegistroC485Count() const { return Contagem(QStringLiteral("C485")); }
    int RegistroC489Count() const { return Contagem(QStringLiteral("C489")); }
    int RegistroC490Count() const { return Contagem(QStringLiteral("C490")); }
    int RegistroC491Count() const { return Contagem(QStringLiteral("C491")); }
    int RegistroC495Count() const { return Contagem(QStringLiteral("C495")); }
    int RegistroC499Count() const { return Contagem(QStringLiteral("C499")); }
    int RegistroC500Count() const { return Contagem(QStringLiteral("C500")); }
    int RegistroC501Count() const { return Contagem(QStringLiteral("C501")); }
    int RegistroC505Count() const { return Contagem(QStringLiteral("C505")); }
    int RegistroC509Count() const { return Contagem(QStringLiteral("C509")); }
    int RegistroC600Count() const { return Contagem(QStringLiteral("C600")); }
    int RegistroC601Count() const { return Contagem(QStringLiteral("C601")); }
    int RegistroC605Count() const { return Contagem(QStringLiteral("C605")); }
    int RegistroC609Count() const { return Contagem(QStringLiteral("C609")); }
    int RegistroC800Count() const { return Contagem(QStringLiteral("C800")); }
    int RegistroC810Count() const { return Contagem(QStringLiteral("C810")); }
    int RegistroC820Count() const { return Contagem(QStringLiteral("C820")); }
    int RegistroC830Count() const { return Contagem(QStringLiteral("C830")); }
    int RegistroC860Count() const { return Contagem(QStringLiteral("C860")); }
    int RegistroC870Count() const { return Contagem(QStringLiteral("C870")); }
    int RegistroC880Count() const { return Contagem(QStringLiteral("C880")); }
    int RegistroC890Count() const { return Contagem(QStringLiteral("C890")); }

    // The handlers that choose which zero contribution values of C481, C485, C491 and C495 are
    // written empty. Each runs before its register's line is composed.
    const TWriteRegistroC481Event &OnBeforeWriteRegistroC481() const { return m_onC481; }
    const TWriteRegistroC485Event &OnBeforeWriteRegistroC485() const { return m_onC485; }
    const TWriteRegistroC491Event &OnBeforeWriteRegistroC491() const { return m_onC491; }
    const TWriteRegistroC495Event &OnBeforeWriteRegistroC495() const { return m_onC495; }
    void SetOnBeforeWriteRegistroC481(TWriteRegistroC481Event e) { m_onC481 = std::move(e); }
    void SetOnBeforeWriteRegistroC485(TWriteRegistroC485Event e) { m_onC485 = std::move(e); }
    void SetOnBeforeWriteRegistroC491(TWriteRegistroC491Event e) { m_onC491 = std::move(e); }
    void SetOnBeforeWriteRegistroC495(TWriteRegistroC495Event e) { m_onC495 = std::move(e); }
    // Kept as a second name of the same handler for callers that know it by it: despite the name
    // it runs before the line is written, and setting it replaces the before-write handler.
    // Nothing in this writer relies on the name.
    const TWriteRegistroC481Event &OnAfterWriteRegistroC481() const { return m_onC481; }
    const TWriteRegistroC485Event &OnAfterWriteRegistroC485() const { return m_onC485; }
    const TWriteRegistroC491Event &OnAfterWriteRegistroC491() const { return m_onC491; }
    const TWriteRegistroC495Event &OnAfterWriteRegistroC495() const { return m_onC495; }
    void SetOnAfterWriteRegistroC481(TWriteRegistroC481Event e) { m_onC481 = std::move(e); }
    void SetOnAfterWriteRegistroC485(TWriteRegistroC485Event e) { m_onC485 = std::move(e); }
    void SetOnAfterWriteRegistroC491(TWriteRegistroC491Event e) { m_onC491 = std::move(e); }
    void SetOnAfterWriteRegistroC495(TWriteRegistroC495Event e) { m_onC495 = std::move(e); }

    void WriteRegistroC001() { WritePassada(); }
    void WriteRegistroC990() { WriteFechamento(); }

protected:
    // The establishment step of a pass.
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroC010 *ultimoC010(const char *filho);
    // The last register of `lista`, the parent a new `filho` hangs on.
    template <class T>
    static T *ultimoDe(const TRegistroList<T> &lista, const char *filho, const char *pai)
    {
        return UltimoPai<EDAZuSPEDPisCofinsException>(lista, filho, pai);
    }
    TRegistroC100 *ultimoC100(const char *filho);
    TRegistroC180 *ultimoC180(const char *filho);
    TRegistroC190 *ultimoC190(const char *filho);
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
    bool comResumoSAT() const;
    void writeVarejo(TRegistroC010 &estabelecimento);
    void writeC380(const TRegistroC380 &r);
    void writeC395(const TRegistroC395 &r);
    void writeC400(const TRegistroC400 &r);
    void writeC490(const TRegistroC490 &r);
    // A list of C481, C485, C491 or C495: the handler, when set, runs before each line with flags
    // that start false for the list and persist from one register to the next.
    template <class R, class Linha>
    void writeComNulos(const char *registro, const TRegistroList<R> &lista, const TWriteRegistroNulosEvent<R> &evento,
                       Linha linha);
    // The five contribution values (base, rate, quantity, rate per unit, value); `nulos` is null
    // without a handler, otherwise the flags that empty a zero value.
    QString contribuicao(const QVariant &base, const QVariant &aliquota, const QVariant &quantidade,
                         const QVariant &aliquotaQuantidade, const QVariant &valor, const bool *nulos);
    bool temDocumentos(const TRegistroC010 &r) const;
    void writeServicos(TRegistroC010 &estabelecimento);
    void writeC500(const TRegistroC500 &r);
    void writeC600(const TRegistroC600 &r);
    void writeC860(const TRegistroC860 &r);

    std::unique_ptr<TRegistroC001> m_c001;
    TRegistroX990 m_c990;
    TWriteRegistroC481Event m_onC481;
    TWriteRegistroC485Event m_onC485;
    TWriteRegistroC491Event m_onC491;
    TWriteRegistroC495Event m_onC495;
};

} // namespace spedpiscofins
