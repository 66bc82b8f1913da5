// Block C of the EFD ICMS/IPI file: the goods documents with their details, items and totals, the
// consumer and fiscal-printer documents, the utility bills and the CF-e of SAT equipment, written in
// one pass or in several, each pass writing the registers added since the last one and freeing them.
#pragma once

#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Bloco_CGruposRegistros.h"

#include <functional>
#include <memory>

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// The line callbacks of block C. Before and After run once around the list of one parent (also an
// empty one) and may return a line of their own; On receives each register line and may change or
// empty it. Every line that reaches the file is counted under its own register.
struct TEventsBloco_C {
    TWriteRegistroEvent OnBeforeWriteRegistroC111, OnBeforeWriteRegistroC120, OnBeforeWriteRegistroC170,
        OnBeforeWriteRegistroC470, OnBeforeWriteRegistroC465, OnBeforeWriteRegistroC510;
    TWriteRegistroEvent OnWriteRegistroC111, OnWriteRegistroC120, OnWriteRegistroC170, OnWriteRegistroC470,
        OnWriteRegistroC465, OnWriteRegistroC510;
    TWriteRegistroEvent OnAfterWriteRegistroC111, OnAfterWriteRegistroC120, OnAfterWriteRegistroC170,
        OnAfterWriteRegistroC470, OnAfterWriteRegistroC465, OnAfterWriteRegistroC510;
    TWriteRegistroEvent OnWriteRegistroC460;
};

// Asked once per document before it is written; setting AAbortar leaves that document out of the
// file (the flag starts false for every document).
using TCheckRegistroC100Event = std::function<void(TRegistroC100 &ARegistro, bool &AAbortar)>;

struct TChecksBloco_C {
    TCheckRegistroC100Event OnCheckRegistroC100;
};

#define SPED_CONTAGEM_C(N) \
    int RegistroC##N##Count() const { return Contagem(QStringLiteral("C" #N)); }

class TBloco_C : public TBlocoFiscal {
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

    // The callbacks stay from one generation to the next; the registers do not.
    TEventsBloco_C &EventsBloco_C() { return m_eventos; }
    TChecksBloco_C &ChecksBloco_C() { return m_checks; }

    TRegistroC001 *RegistroC001New() { return m_c001.get(); }
    TRegistroC100 *RegistroC100New() { return m_c001->RegistroC100.New(); }
    // Registers of the last document, of its last C110, C140, item, C190 or C195; without the
    // parent (or grandparent), the message naming the missing register.
    TRegistroC101 *RegistroC101New();
    TRegistroC105 *RegistroC105New();
    TRegistroC110 *RegistroC110New();
    TRegistroC111 *RegistroC111New();
    TRegistroC112 *RegistroC112New();
    TRegistroC113 *RegistroC113New();
    TRegistroC114 *RegistroC114New();
    TRegistroC115 *RegistroC115New();
    TRegistroC116 *RegistroC116New();
    TRegistroC120 *RegistroC120New();
    TRegistroC130 *RegistroC130New();
    TRegistroC140 *RegistroC140New();
    TRegistroC141 *RegistroC141New();
    TRegistroC160 *RegistroC160New();
    TRegistroC165 *RegistroC165New();
    TRegistroC170 *RegistroC170New();
    TRegistroC171 *RegistroC171New();
    TRegistroC172 *RegistroC172New();
    TRegistroC173 *RegistroC173New();
    TRegistroC174 *RegistroC174New();
    TRegistroC175 *RegistroC175New();
    TRegistroC176 *RegistroC176New();
    TRegistroC177 *RegistroC177New();
    TRegistroC178 *RegistroC178New();
    TRegistroC179 *RegistroC179New();
    TRegistroC180 *RegistroC180New();
    TRegistroC181 *RegistroC181New();
    TRegistroC185 *RegistroC185New();
    TRegistroC186 *RegistroC186New();
    TRegistroC190 *RegistroC190New();
    TRegistroC191 *RegistroC191New();
    TRegistroC195 *RegistroC195New();
    TRegistroC197 *RegistroC197New();

    // The groups after the documents. A top-level register goes at the end of its list of C001;
    // a child goes under the last register of each level above it, and a missing level raises
    // the message naming it.
    TRegistroC300 *RegistroC300New() { return m_c001->RegistroC300.New(); }
    TRegistroC310 *RegistroC310New();
    TRegistroC320 *RegistroC320New();
    TRegistroC321 *RegistroC321New();
    TRegistroC330 *RegistroC330New();
    TRegistroC350 *RegistroC350New() { return m_c001->RegistroC350.New(); }
    TRegistroC370 *RegistroC370New();
    TRegistroC380 *RegistroC380New();
    TRegistroC390 *RegistroC390New();
    TRegistroC400 *RegistroC400New() { return m_c001->RegistroC400.New(); }
    TRegistroC405 *RegistroC405New();
    TRegistroC410 *RegistroC410New();
    TRegistroC420 *RegistroC420New();
    TRegistroC425 *RegistroC425New();
    TRegistroC430 *RegistroC430New();
    TRegistroC460 *RegistroC460New();
    TRegistroC465 *RegistroC465New();
    TRegistroC470 *registroC470New();
    TRegistroC480 *registroC480New();
    TRegistroC490 *RegistroC490New();
    TRegistroC495 *RegistroC495New() { return m_c001->RegistroC495.New(); }
    TRegistroC500 *RegistroC500New() { return m_c001->RegistroC500.New(); }
    TRegistroC510 *RegistroC510New();
    TRegistroC590 *RegistroC590New();
    TRegistroC591 *RegistroC591New();
    TRegistroC595 *RegistroC595New();
    TRegistroC597 *RegistroC597New();
    TRegistroC600 *RegistroC600New() { return m_c001->RegistroC600.New(); }
    TRegistroC601 *RegistroC601New();
    TRegistroC610 *RegistroC610New();
    TRegistroC690 *RegistroC690New();
    TRegistroC700 *RegistroC700New() { return m_c001->RegistroC700.New(); }
    TRegistroC790 *RegistroC790New();
    TRegistroC791 *registroC791New();
    // C815 and C880 are the single children of C810 and C870; C870 is added through the list of
    // its C860 (RegistroC870.New()).
    TRegistroC800 *RegistroC800New();
    TRegistroC810 *RegistroC810New();
    TRegistroC850 *RegistroC850New();
    TRegistroC855 *RegistroC855New();
    TRegistroC857 *RegistroC857New();
    TRegistroC860 *RegistroC860New() { return m_c001->RegistroC860.New(); }
    TRegistroC890 *RegistroC890New();
    TRegistroC895 *RegistroC895New();
    TRegistroC897 *RegistroC897New();

    // Lines of each register type written in the current generation, over every pass.
    SPED_CONTAGEM_C(100) SPED_CONTAGEM_C(101) SPED_CONTAGEM_C(110) SPED_CONTAGEM_C(105) SPED_CONTAGEM_C(112)
    SPED_CONTAGEM_C(113) SPED_CONTAGEM_C(114) SPED_CONTAGEM_C(115) SPED_CONTAGEM_C(116) SPED_CONTAGEM_C(111)
    SPED_CONTAGEM_C(120) SPED_CONTAGEM_C(130) SPED_CONTAGEM_C(140) SPED_CONTAGEM_C(141) SPED_CONTAGEM_C(160)
    SPED_CONTAGEM_C(165) SPED_CONTAGEM_C(170) SPED_CONTAGEM_C(171) SPED_CONTAGEM_C(172) SPED_CONTAGEM_C(173)
    SPED_CONTAGEM_C(174) SPED_CONTAGEM_C(175) SPED_CONTAGEM_C(176) SPED_CONTAGEM_C(177) SPED_CONTAGEM_C(178)
    SPED_CONTAGEM_C(179) SPED_CONTAGEM_C(180) SPED_CONTAGEM_C(181) SPED_CONTAGEM_C(185) SPED_CONTAGEM_C(186)
    SPED_CONTAGEM_C(190) SPED_CONTAGEM_C(191) SPED_CONTAGEM_C(195) SPED_CONTAGEM_C(197) SPED_CONTAGEM_C(300)
    SPED_CONTAGEM_C(310) SPED_CONTAGEM_C(320) SPED_CONTAGEM_C(321) SPED_CONTAGEM_C(330) SPED_CONTAGEM_C(350)
    SPED_CONTAGEM_C(370) SPED_CONTAGEM_C(380) SPED_CONTAGEM_C(390) SPED_CONTAGEM_C(400) SPED_CONTAGEM_C(405)
    SPED_CONTAGEM_C(410) SPED_CONTAGEM_C(420) SPED_CONTAGEM_C(425) SPED_CONTAGEM_C(430) SPED_CONTAGEM_C(460)
    SPED_CONTAGEM_C(465) SPED_CONTAGEM_C(470) SPED_CONTAGEM_C(480) SPED_CONTAGEM_C(490) SPED_CONTAGEM_C(495)
    SPED_CONTAGEM_C(500) SPED_CONTAGEM_C(510) SPED_CONTAGEM_C(590) SPED_CONTAGEM_C(591) SPED_CONTAGEM_C(595)
    SPED_CONTAGEM_C(597) SPED_CONTAGEM_C(600) SPED_CONTAGEM_C(601) SPED_CONTAGEM_C(610) SPED_CONTAGEM_C(690)
    SPED_CONTAGEM_C(700) SPED_CONTAGEM_C(790) SPED_CONTAGEM_C(791) SPED_CONTAGEM_C(800) SPED_CONTAGEM_C(810)
    SPED_CONTAGEM_C(850) SPED_CONTAGEM_C(855) SPED_CONTAGEM_C(857) SPED_CONTAGEM_C(860) SPED_CONTAGEM_C(870)
    SPED_CONTAGEM_C(890) SPED_CONTAGEM_C(895) SPED_CONTAGEM_C(897)

    // The C001 line in the first pass, then the documents added since the previous pass.
    void WriteRegistroC001();
    void WriteRegistroC990() { WriteFechamento(); }
    // The items of one document with their children; a descendant may replace the item lines.
    virtual void WriteRegistroC170(const TRegistroC100 &documento);

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistroC100 *ultimoC100(const char *filho);
    TRegistroC110 *ultimoC110(const char *filho);
    TRegistroC300 *ultimoC300(const char *filho);
    TRegistroC350 *ultimoC350(const char *filho);
    TRegistroC405 *ultimoC405(const char *filho);
    TRegistroC420 *ultimoC420(const char *filho);
    TRegistroC460 *ultimoC460(const char *filho);
    TRegistroC500 *ultimoC500(const char *filho);
    TRegistroC600 *ultimoC600(const char *filho);
    TRegistroC700 *ultimoC700(const char *filho);
    TRegistroC800 *ultimoC800(const char *filho);
    void compactaC810(TRegistroC810 &r);
    void compactaC850(TRegistroC850 &r);
    TRegistroC860 *ultimoC860(const char *filho);
    TRegistroC170 *ultimoC170(const char *filho);
    void writeC100();
    void writeDocumento(const TRegistroC100 &r);
    // The document details (C101 to C165), right after the C100 line.
    void writeDetalhes(const TRegistroC100 &documento);
    void writeC105(const TRegistroC100 &documento);
    void writeC110(const TRegistroC100 &documento);
    void writeC111(const TRegistroC110 &informacao);
    void writeC112aC116(const TRegistroC110 &informacao);
    void writeC120(const TRegistroC100 &documento);
    void writeC130(const TRegistroC100 &documento);
    void writeC140(const TRegistroC100 &documento);
    void writeC160(const TRegistroC100 &documento);
    void writeC165(const TRegistroC100 &documento);
    // A register that does not belong to the document's direction, reported once per document.
    void confereDirecao(const TRegistroC100 &documento, bool temRegistros, TDAZuIndOper proibida, const char *registro);
    // A register that does not belong to the file's profile, reported once per list: "in outgoing
    // movements" or, for the utility registers, "in incoming nor outgoing movements".
    void conferePerfil(bool temRegistros, TDAZuIndPerfil perfil, const char *registro, bool entradaNemSaida = false);
    // The consumer notes and fiscal printers (C300 to C495).
    void writeC300();
    void writeC320(const TRegistroC300 &resumo);
    void writeC350();
    void writeC400();
    void writeC405(const TRegistroC400 &ecf);
    void writeC420(const TRegistroC405 &reducao);
    void writeC460(const TRegistroC405 &reducao);
    void writeC465(const TRegistroC460 &cupom);
    void writeC470(const TRegistroC460 &cupom);
    void writeC495();
    // C330, C380, C430 and C480: one layout, the last three with CST and CFOP.
    QString linhaRestituicao(const char *registro, const TRegistroC330 &r);
    QString linhaRestituicao(const char *registro, const TRegistroC380 &r);
    // The utility bills and their consolidations (C500 to C791).
    void writeC500();
    void writeC500Linha(const TRegistroC500 &r);
    void writeC510(const TRegistroC500 &conta);
    void writeC590aC597(const TRegistroC500 &conta);
    void writeC600();
    void writeC700();
    // The CF-e of SAT equipment (C800 to C897).
    void writeC800();
    void writeC800Linha(const TRegistroC800 &r);
    void writeC815(const char *registro, const TRegistroC815 &r);
    // The observations of a coupon (C855) or equipment day (C895) exist from layout 017 on.
    bool observacoesCFe() const { return versao() >= vlVersao116; }
    QString linhaAjusteCFe(const char *registro, const TRegistroC857 &r);
    void writeC860();
    void writeC171a181(const TRegistroC100 &documento, const TRegistroC170 &item);
    void writeC176(const TRegistroC176 &r);
    void writeC177(const TRegistroC170 &item);
    void confereEntrada(const TRegistroC100 &documento, bool temRegistros, const char *registro);
    void writeC180(const TRegistroC100 &documento, const TRegistroC170 &item);
    void writeC181(const TRegistroC100 &documento, const TRegistroC170 &item);
    void writeC185(const TRegistroC100 &documento);
    void writeC186(const TRegistroC100 &documento);
    void writeC190(const TRegistroC100 &documento);
    void writeC195(const TRegistroC100 &documento);
    // Register 0000's layout version and UF, as the writers read them at the moment of writing.
    TDAZuVersaoLeiauteSPEDFiscal versao() const;
    TDAZuIndPerfil perfil() const;
    bool desdeVersao013() const { return versao() >= vlVersao112; }
    // From 1 October 2013 the ECF counters (NUM_COO_FIN, C460 NUM_DOC) take nine digits, before six.
    int larguraCoo() const { return DT_INI() >= QDate(2013, 10, 1) ? 9 : 6; }
    // Money with exactly `decimais` decimals whatever the mask: the layout's own count.
    TCampo Decimais(const base::Currency &valor, int decimais, bool nulo = false);
    TCampo Decimais(double valor, int decimais, bool nulo = false);

    std::unique_ptr<TRegistroC001> m_c001;
    TRegistroX990 m_c990;
    TEventsBloco_C m_eventos;
    TChecksBloco_C m_checks;
};

#undef SPED_CONTAGEM_C

} // namespace spedfiscal
