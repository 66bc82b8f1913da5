// The EFD ICMS/IPI (SPED Fiscal) writer: owns the ten blocks, starts a generation, writes the
// blocks in file order with their date gates, and has block 9 count the file.
#pragma once

#include "sped/common/Bloco_9.h"
#include "sped/icms-ipi/BlocoSimples.h"
#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Bloco_H.h"

#include <vector>

namespace spedfiscal {

class TDAZuSPEDFiscal {
public:
    TDAZuSPEDFiscal();
    ~TDAZuSPEDFiscal();
    TDAZuSPEDFiscal(const TDAZuSPEDFiscal &) = delete;
    TDAZuSPEDFiscal &operator=(const TDAZuSPEDFiscal &) = delete;

    // Output folder, always ending with a separator; the program's folder at creation.
    const QString &Path() const { return m_path; }
    void SetPath(const QString &value);
    const QString &Arquivo() const { return m_arquivo; }
    // A value with a folder part also sets Path.
    void SetArquivo(const QString &value);
    int LinhasBuffer() const { return m_escritor.LinhasBuffer(); }
    void SetLinhasBuffer(int value) { m_escritor.SetLinhasBuffer(value); }
    const QString &Delimitador() const { return m_escritor.Delimitador(); }
    void SetDelimitador(const QString &value);
    bool ReplaceDelimitador() const { return m_escritor.ReplaceDelimitador(); }
    void SetReplaceDelimitador(bool value);
    bool TrimString() const { return m_escritor.TrimString(); }
    void SetTrimString(bool value);
    const QString &CurMascara() const { return m_escritor.CurMascara(); }
    void SetCurMascara(const QString &value);
    // Decimal separator of masked amounts ("," as the layout needs), set here and not taken
    // from the process.
    QChar DecimalSeparator() const { return m_escritor.DecimalSeparator(); }
    void SetDecimalSeparator(QChar value);
    const TErrorEvent &OnError() const { return m_onError; }
    void SetOnError(TErrorEvent value) { m_onError = std::move(value); }
    // Every check message of the last generation, whether or not OnError is assigned, so a
    // caller can show them when the file is done.
    const QStringList &MensagensGeracao() const { return m_mensagens; }

    const QDate &DT_INI() const { return m_dtIni; }
    void SetDT_INI(const QDate &value);
    const QDate &DT_FIN() const { return m_dtFin; }
    void SetDT_FIN(const QDate &value);
    bool Inicializado() const { return m_inicializado; }

    TBloco_0 &Bloco_0() { return m_bloco0; }
    TBloco_B &Bloco_B() { return m_blocoB; }
    TBloco_C &Bloco_C() { return m_blocoC; }
    TBloco_D &Bloco_D() { return m_blocoD; }
    TBloco_E &Bloco_E() { return m_blocoE; }
    TBloco_G &Bloco_G() { return m_blocoG; }
    TBloco_H &Bloco_H() { return m_blocoH; }
    TBloco_K &Bloco_K() { return m_blocoK; }
    TBloco_1 &Bloco_1() { return m_bloco1; }
    TBloco_9 &Bloco_9() { return m_bloco9; }

    void IniciaGeracao();
    // The whole generation; the file appears under its name only when complete, and every
    // block is cleared at the end, also after an error.
    void SaveFileTXT();
    void WriteBloco_0() { writeBloco(0, true); }
    void WriteBloco_B() { writeBloco(1, true); }
    void WriteBloco_C(bool FechaBloco) { writeBloco(2, FechaBloco); }
    void WriteBloco_D() { writeBloco(3, true); }
    void WriteBloco_E() { writeBloco(4, true); }
    void WriteBloco_G() { writeBloco(5, true); }
    void WriteBloco_H() { writeBloco(6, true); }
    void WriteBloco_K() { writeBloco(7, true); }
    void WriteBloco_1() { writeBloco(8, true); }
    void WriteBloco_9();
    // Ends a generation driven block by block: clears the registers and drops an unfinished file.
    void CancelaGeracao();

private:
    void writeBloco(int indice, bool fechaBloco);
    bool dentroDoPeriodo(int indice) const;
    void checagemInicial();
    void limpa();
    void notifica(const QString &msg);
    void paraTodos(const std::function<void(TDAZuSPED &)> &f);
    QString nomeFinal() const { return m_path + m_arquivo; }
    QString nomeTemporario() const { return nomeFinal() + QStringLiteral(".tmp"); }

    TDAZuTXTClass m_escritor;
    QString m_arquivo;
    QString m_path;
    bool m_inicializado = false;
    TErrorEvent m_onError;
    QStringList m_mensagens;
    QDate m_dtIni, m_dtFin;
    TBloco_0 m_bloco0;
    TBloco_B m_blocoB;
    TBloco_C m_blocoC;
    TBloco_D m_blocoD;
    TBloco_E m_blocoE;
    TBloco_G m_blocoG;
    TBloco_H m_blocoH;
    TBloco_K m_blocoK;
    TBloco_1 m_bloco1;
    TBloco_9 m_bloco9;
    std::vector<TBlocoFiscal *> m_ordem; // 0, B, C, D, E, G, H, K, 1
};

} // namespace spedfiscal
