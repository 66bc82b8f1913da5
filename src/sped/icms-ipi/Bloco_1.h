// Block 1 of the EFD ICMS/IPI file: the other information of the period, its presence flags
// checked against the registers written, and the layout and state gates of its registers.
#pragma once

#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Bloco_1Registros.h"

#include <memory>

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

#define SPED_CONTAGEM_1(N) \
    int Registro##N##Count() const { return Contagem(QStringLiteral(#N)); }
#define SPED_NOVO_1(N) \
    TRegistro##N *Registro##N##New() { return m_1001->Registro##N.New(); }

class TBloco_1 : public TBlocoFiscal {
public:
    TBloco_1();
    ~TBloco_1() override;

    TRegistro1001 &Registro1001() { return *m_1001; }
    TRegistroX990 &Registro1990() { return m_1990; }
    TOpenBlocos &Abertura() override { return *m_1001; }
    TRegistroX990 &Fechamento() override { return m_1990; }
    void AlocaRegistros() override;
    void DescartaRegistros() override;

    // A child goes under the last register of each level above it; a missing level raises the
    // message naming the parent the child needs, and nothing is appended.
    TRegistro1001 *Registro1001New() { return m_1001.get(); }
    SPED_NOVO_1(1010) SPED_NOVO_1(1100) SPED_NOVO_1(1200) SPED_NOVO_1(1250) SPED_NOVO_1(1300) SPED_NOVO_1(1350)
    SPED_NOVO_1(1390) SPED_NOVO_1(1400) SPED_NOVO_1(1500) SPED_NOVO_1(1600) SPED_NOVO_1(1601) SPED_NOVO_1(1700)
    SPED_NOVO_1(1800) SPED_NOVO_1(1900) SPED_NOVO_1(1960) SPED_NOVO_1(1970) SPED_NOVO_1(1980)
    TRegistro1105 *Registro1105New();
    TRegistro1110 *Registro1110New();
    TRegistro1210 *Registro1210New();
    TRegistro1255 *Registro1255New();
    TRegistro1310 *Registro1310New();
    TRegistro1320 *Registro1320New();
    TRegistro1360 *Registro1360New();
    TRegistro1370 *Registro1370New();
    TRegistro1391 *Registro1391New();
    TRegistro1510 *Registro1510New();
    TRegistro1710 *Registro1710New();
    TRegistro1910 *Registro1910New();
    TRegistro1920 *Registro1920New();
    TRegistro1921 *Registro1921New();
    TRegistro1922 *Registro1922New();
    TRegistro1923 *Registro1923New();
    TRegistro1925 *Registro1925New();
    TRegistro1926 *Registro1926New();
    TRegistro1975 *Registro1975New();

    // Lines of each register type written in the current generation.
    SPED_CONTAGEM_1(1010) SPED_CONTAGEM_1(1100) SPED_CONTAGEM_1(1105) SPED_CONTAGEM_1(1110) SPED_CONTAGEM_1(1200)
    SPED_CONTAGEM_1(1210) SPED_CONTAGEM_1(1250) SPED_CONTAGEM_1(1255) SPED_CONTAGEM_1(1300) SPED_CONTAGEM_1(1310)
    SPED_CONTAGEM_1(1320) SPED_CONTAGEM_1(1350) SPED_CONTAGEM_1(1360) SPED_CONTAGEM_1(1370) SPED_CONTAGEM_1(1390)
    SPED_CONTAGEM_1(1391) SPED_CONTAGEM_1(1400) SPED_CONTAGEM_1(1500) SPED_CONTAGEM_1(1510) SPED_CONTAGEM_1(1600)
    SPED_CONTAGEM_1(1601) SPED_CONTAGEM_1(1700) SPED_CONTAGEM_1(1710) SPED_CONTAGEM_1(1800) SPED_CONTAGEM_1(1900)
    SPED_CONTAGEM_1(1910) SPED_CONTAGEM_1(1920) SPED_CONTAGEM_1(1921) SPED_CONTAGEM_1(1922) SPED_CONTAGEM_1(1923)
    SPED_CONTAGEM_1(1925) SPED_CONTAGEM_1(1926) SPED_CONTAGEM_1(1960) SPED_CONTAGEM_1(1970) SPED_CONTAGEM_1(1975)
    SPED_CONTAGEM_1(1980)

    void WriteRegistro1001() { WriteX001(); }
    void WriteRegistro1990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    TRegistro1920 *ultimo1920(const char *filho, const char *nomePai);
    TRegistro1921 *ultimo1921(const char *filho);
    TDAZuVersaoLeiauteSPEDFiscal versao() const;
    // The Pernambuco registers exist from layout 013 and only for that state.
    bool comPernambuco() const;
    void conferePresenca(const TRegistro1010 &r);
    void write1010(const TRegistro1010 &r);
    void write1100(const TRegistro1100 &r);
    void write1300(const TRegistro1300 &r);
    void write1390(const TRegistro1390 &r);
    // The 1500 to 1980 groups.
    void write1500(const TRegistro1500 &r);
    void write1510(const TRegistro1510 &r);
    void write1700(const TRegistro1700 &r);
    void write1800(const TRegistro1800 &r);
    void write1900(const TRegistro1900 &r);
    void write1920(const TRegistro1920 &r);
    void writePernambuco();
    QString Movimento(const TMovimentoCombustivel &m);

    std::unique_ptr<TRegistro1001> m_1001;
    TRegistroX990 m_1990;
};

#undef SPED_CONTAGEM_1
#undef SPED_NOVO_1

} // namespace spedfiscal
