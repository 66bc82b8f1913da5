// What the screens set on a transport document printer (DACTE, DAMDFE), shared by the components'
// printer faces: the PDF folder, the foot, the logo, margins, preview and printer, the masks.
#pragma once

#include <QString>

namespace dfe {

// The PDF folder as the screens use it: kept as set, and read back with a trailing separator when
// UsaSeparador asks, so that a caller can append a file name directly.
class TCaminhoPDF {
public:
    bool UsaSeparador = false;

    TCaminhoPDF &operator=(const QString &valor)
    {
        m_valor = valor;
        return *this;
    }
    operator QString() const { return lido(); }
    QString trimmed() const { return lido().trimmed(); }
    bool isEmpty() const { return m_valor.trimmed().isEmpty(); }
    friend QString operator+(const TCaminhoPDF &a, const QString &b) { return a.lido() + b; }

private:
    QString lido() const
    {
        if (!UsaSeparador)
            return m_valor;
        QString v = m_valor.trimmed();
        if (!v.isEmpty() && !v.endsWith(u'/') && !v.endsWith(u'\\'))
            v += u'/';
        return v;
    }

    QString m_valor;
};

class TAjustesImpressora {
public:
    TAjustesImpressora() = default;
    TAjustesImpressora(const TAjustesImpressora &) = delete;
    TAjustesImpressora &operator=(const TAjustesImpressora &) = delete;

    // The folder the PDFs are written to, read back with a trailing separator under
    // UsaSeparadorPathPDF.
    TCaminhoPDF PathPDF;
    bool &UsaSeparadorPathPDF = PathPDF.UsaSeparador;
    QString Sistema; // the software house's line at the foot
    QString Site;
    QString Usuario;
    QString Logo;    // picture file; a missing file prints no logo
    bool ExpandeLogoMarca = false;
    double MargemSuperior = 5, MargemInferior = 5, MargemEsquerda = 5, MargemDireita = 5; // mm
    bool MostraPreview = false;
    bool MostraStatus = false;
    bool PrintDialog = true;
    QString Impressora;
    int NumCopias = 1;
    // Quantities and unit values: decimals and mask (",0.00"); an empty mask uses the decimals.
    int CasasDecimaisqCom = 2, CasasDecimaisvUnCom = 2;
    QString MascaraqCom = QStringLiteral(",0.00"), MascaravUnCom = QStringLiteral(",0.00");
    // The cancelled mark whatever the document says.
    bool Cancelada = false;
};

} // namespace dfe
