// The receipt printer the programs print their tickets on: model, port and page settings, a
// text buffer in the tag language, logo, drawer.
#pragma once

#include "platform/devices/Enums.h"
#include "platform/devices/Port.h"
#include "platform/devices/PosMarkup.h"

#include <QStringList>

#include <memory>

namespace devices {

class PosPrinter {
public:
    PosPrinter();
    ~PosPrinter();
    PosPrinter(const PosPrinter &) = delete;
    PosPrinter &operator=(const PosPrinter &) = delete;

    PosPrinterModel Modelo() const { return m_model; }
    void setModelo(PosPrinterModel model) { m_model = model; }
    const QString &Porta() const { return m_port; }
    // The same name in another letter case is the same port; another port while active is refused.
    void setPorta(const QString &port);
    SerialSettings &Device() { return m_serial; }

    int ColunasFonteNormal() const { return m_layout.columns; }
    void setColunasFonteNormal(int columns); // 0 or less: 42
    int LinhasEntreCupons() const { return m_layout.linesBetweenReceipts; }
    void setLinhasEntreCupons(int lines) { m_layout.linesBetweenReceipts = std::max(lines, 0); }
    int EspacoEntreLinhas() const { return m_layout.lineSpacing; }
    void setEspacoEntreLinhas(int dots) { m_layout.lineSpacing = std::max(dots, 0); }
    CodePage PaginaDeCodigo() const { return m_layout.codePage; }
    void setPaginaDeCodigo(CodePage page) { m_layout.codePage = page; }
    PosBarcodeSettings &ConfigBarras() { return m_layout.barcode; }
    PosQrSettings &ConfigQRCode() { return m_layout.qr; }
    PosStoredLogo &ConfigLogo() { return m_logo; }
    // Open the port for each job and close it after, instead of keeping it from Ativar on.
    bool ControlePorta() const { return m_portPerJob; }
    void setControlePorta(bool perJob) { m_portPerJob = perJob; }

    bool Ativo() const { return m_active; }
    void Ativar();
    void Desativar();

    // Lines to print with Imprimir(); emptied by it.
    QStringList Buffer;
    void Imprimir();
    void Imprimir(const QString &text, bool decodeTags = true, int copies = 1);
    void AbrirGaveta();
    void ImprimirLogo();                          // the logo kept in the printer's memory
    void ImprimirImagemArquivo(const QString &path); // a picture file, as a raster image

    // The bytes a text becomes with the current settings, the job's set-up included.
    QByteArray render(const QString &text, bool decodeTags = true) const;

private:
    void send(const QByteArray &bytes);
    void requireActive() const;

    PosPrinterModel m_model = PosPrinterModel::ppTexto;
    QString m_port;
    SerialSettings m_serial;
    PosLayout m_layout;
    PosStoredLogo m_logo;
    bool m_portPerJob = false;
    bool m_active = false;
    std::unique_ptr<Port> m_open;
};

} // namespace devices
