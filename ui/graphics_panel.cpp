#include "graphics_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <tuple>
#include <QVBoxLayout>

#include "text/address_text.h"
#include "event_dispatch.h"
#include "graphics/c64_palette.h"

namespace korpel::ui {

namespace {

const char* const kColourCaptions[4] = {"Background", "Foreground", "Multicolour 1", "Multicolour 2"};
const char* const kGroup = "graphics";

QImage ImageOf(const graphics::IndexedPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const graphics::Rgb& c : graphics::C64Palette()) table.push_back(qRgb(c.red, c.green, c.blue));
    image.setColorTable(table);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.pixels[static_cast<std::size_t>(y) * picture.width], picture.width, image.scanLine(y));
    return image;
}

std::string Hex4(int address) { return text::FormatAddress(static_cast<unsigned>(address)); }

}  // namespace

// The picture, each pixel `scale` wide and high, from the top left; keys
// and clicks go back to the panel.
class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(GraphicsPanel& panel) : QWidget(&panel), panel_(panel) {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(64, 48);
        setObjectName(QStringLiteral("graphicsCanvas"));
    }
    void Show(QImage image, int scale) {
        image_ = std::move(image);
        scale_ = scale;
        update();
    }
    int Scale() const { return scale_; }

protected:
    void resizeEvent(QResizeEvent*) override { panel_.Redraw(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (image_.isNull()) return;
        painter.drawImage(QRect(0, 0, image_.width() * scale_, image_.height() * scale_), image_);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
            const int step = event->key() == Qt::Key_PageDown ? 1 : -1;
            classlib::Dispatch([&] { panel_.Step(step); });
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        if (event->button() != Qt::LeftButton) return;
        const int address = panel_.AddressAt(event->position().toPoint());
        if (address >= 0 && panel_.onChosen) classlib::Dispatch([&] { panel_.onChosen(address); });
    }

private:
    GraphicsPanel& panel_;
    QImage image_;
    int scale_ = 1;
};

GraphicsPanel::GraphicsPanel(QWidget* parent)
    : ClosablePanel(parent),
      mode_(new QComboBox(this)),
      columns_(new QSpinBox(this)),
      scale_(new QSpinBox(this)),
      extraLabel_(new QLabel(this)),
      extra_(new QLineEdit(this)),
      colourLabel_(new QLabel(QStringLiteral("C&olour memory"), this)),
      colourMemory_(new QLineEdit(this)),
      caption_(new QLabel(this)),
      canvas_(new PictureCanvas(*this)) {
    setObjectName(QStringLiteral("graphicsPanel"));
    for (graphics::PictureMode mode : graphics::kPictureModes)
        mode_->addItem(QString::fromUtf8(graphics::PictureModeName(mode).data(),
                                         static_cast<qsizetype>(graphics::PictureModeName(mode).size())));
    columns_->setRange(1, 64);
    scale_->setRange(1, 8);
    auto* controls = new QGridLayout();
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setVerticalSpacing(1);
    auto addRow = [&](int row, int column, const char* caption, QWidget* widget) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(widget);
        controls->addWidget(label, row, column);
        controls->addWidget(widget, row, column + 1);
    };
    addRow(0, 0, "&Mode", mode_);
    addRow(1, 0, "Co&lumns", columns_);
    addRow(2, 0, "Sc&ale", scale_);
    for (int i = 0; i < 4; ++i) {
        colours_[i] = new QComboBox(this);
        for (int c = 0; c < graphics::kColourCount; ++c) {
            const graphics::Rgb rgb = graphics::C64Palette()[static_cast<std::size_t>(c)];
            QPixmap swatch(12, 12);
            swatch.fill(QColor(rgb.red, rgb.green, rgb.blue));
            const std::string_view name = graphics::ColourName(c);
            colours_[i]->addItem(QIcon(swatch), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
        addRow(i, 2, kColourCaptions[i], colours_[i]);
    }
    controls->addWidget(extraLabel_, 0, 4);
    controls->addWidget(extra_, 0, 5);
    controls->addWidget(colourLabel_, 1, 4);
    controls->addWidget(colourMemory_, 1, 5);
    colourLabel_->setBuddy(colourMemory_);
    for (QLineEdit* edit : {extra_, colourMemory_}) {
        edit->setPlaceholderText(QStringLiteral("$0000"));
        edit->setMaximumWidth(80);
    }

    auto* top = new QHBoxLayout();
    top->addWidget(caption_, 1);
    top->addWidget(MakeCloseButton());
    auto* body = new QHBoxLayout();
    body->addLayout(controls);
    body->addWidget(canvas_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    caption_->setTextFormat(Qt::PlainText);
    WatchKeys(canvas_);

    LoadSettings();
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(columns_, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(scale_, &QSpinBox::valueChanged, this, [this] { Changed(); });
    for (QComboBox* box : colours_) connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(extra_, &QLineEdit::editingFinished, this, [this] { Changed(); });
    connect(colourMemory_, &QLineEdit::editingFinished, this, [this] { Changed(); });
    hide();
}

QWidget* GraphicsPanel::Canvas() const { return canvas_; }

graphics::PictureMode GraphicsPanel::Mode() const {
    return graphics::kPictureModes[std::clamp(mode_->currentIndex(), 0, 6)];
}

void GraphicsPanel::LoadSettings() {
    loading_ = true;
    QSettings settings(QStringLiteral("Korpel"), QStringLiteral("korpel"));
    settings.beginGroup(QString::fromUtf8(kGroup));
    const auto mode = graphics::PictureModeNamed(settings.value(QStringLiteral("mode")).toString().toStdString());
    mode_->setCurrentIndex(static_cast<int>(mode.value_or(graphics::PictureMode::Sprites)));
    const int columns = settings.value(QStringLiteral("columns"), 0).toInt();
    columns_->setValue(columns > 0 ? columns : graphics::DefaultColumns(Mode()));
    scale_->setValue(std::clamp(settings.value(QStringLiteral("scale"), 2).toInt(), 1, 8));
    const graphics::PictureColours defaults;
    const int fallback[4] = {defaults.background, defaults.foreground, defaults.multicolour1, defaults.multicolour2};
    const QStringList colours = settings.value(QStringLiteral("colours")).toStringList();
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int colour = i < colours.size() ? colours[i].toInt(&ok) : -1;
        colours_[i]->setCurrentIndex(ok && colour >= 0 && colour < 16 ? colour : fallback[i]);
    }
    extra_->setText(settings.value(QStringLiteral("address")).toString());
    colourMemory_->setText(settings.value(QStringLiteral("colour-memory")).toString());
    settings.endGroup();
    loading_ = false;
    Redraw();
}

void GraphicsPanel::SaveSettings() const {
    QSettings settings(QStringLiteral("Korpel"), QStringLiteral("korpel"));
    settings.beginGroup(QString::fromUtf8(kGroup));
    const std::string_view mode = graphics::PictureModeName(Mode());
    settings.setValue(QStringLiteral("mode"), QString::fromUtf8(mode.data(), static_cast<qsizetype>(mode.size())));
    settings.setValue(QStringLiteral("columns"), columns_->value());
    settings.setValue(QStringLiteral("scale"), scale_->value());
    QStringList colours;
    for (QComboBox* box : colours_) colours << QString::number(box->currentIndex());
    settings.setValue(QStringLiteral("colours"), colours);
    settings.setValue(QStringLiteral("address"), extra_->text());
    settings.setValue(QStringLiteral("colour-memory"), colourMemory_->text());
    settings.endGroup();
}

void GraphicsPanel::Changed() {
    if (loading_) return;
    Redraw();
    SaveSettings();
}

void GraphicsPanel::ShowFrom(int address) {
    from_ = address & 0xFFFF;
    Redraw();
}

void GraphicsPanel::ShowPicture(graphics::PictureMode mode, int address) {
    from_ = address & 0xFFFF;
    if (Mode() == mode) {
        Redraw();
        return;
    }
    // The columns chosen for another mode (a screen's one) would leave the
    // panel nearly empty: the new mode's own count, drawn and kept once.
    loading_ = true;
    mode_->setCurrentIndex(static_cast<int>(mode));
    columns_->setValue(graphics::DefaultColumns(mode));
    loading_ = false;
    Changed();
}

void GraphicsPanel::Step(int items) {
    from_ = std::clamp(from_ + items * graphics::ItemBytes(Mode()), 0, 0xFFFF);
    Redraw();
}

int GraphicsPanel::FittingCount() const {
    const graphics::PictureMode mode = Mode();
    if (!graphics::HasItems(mode)) return 1;
    const int scale = scale_->value();
    const int rows = std::max(1, canvas_->height() / (graphics::ItemHeight(mode) * scale));
    return std::clamp(rows * columns_->value(), 1, 8192);
}

graphics::PictureRequest GraphicsPanel::Request() const {
    graphics::PictureRequest request;
    request.mode = Mode();
    request.from = from_;
    request.count = FittingCount();
    request.columns = columns_->value();
    std::uint8_t* const targets[] = {&request.colours.background, &request.colours.foreground,
                                   &request.colours.multicolour1, &request.colours.multicolour2};
    for (int i = 0; i < 4; ++i) *targets[i] = static_cast<std::uint8_t>(std::clamp(colours_[i]->currentIndex(), 0, 15));
    auto address = [](const QLineEdit* edit) -> std::optional<std::uint16_t> {
        std::string why;
        const QString text = edit->text().trimmed();
        return text.isEmpty() ? std::nullopt : text::ParseAddress(text.toStdString(), why);
    };
    const std::optional<std::uint16_t> extra = address(extra_);
    const std::optional<std::uint16_t> colour = address(colourMemory_);
    if (request.mode == graphics::PictureMode::Screen && screenSize)
        std::tie(request.screenColumns, request.screenRows) = screenSize();
    if (colour && (request.mode == graphics::PictureMode::BitmapMc || request.mode == graphics::PictureMode::Screen))
        request.colourMemory = *colour;
    if (extra) {
        if (request.mode == graphics::PictureMode::Screen) request.charset = *extra;
        if (request.mode == graphics::PictureMode::Bitmap || request.mode == graphics::PictureMode::BitmapMc)
            request.screenMemory = *extra;
    }
    return request;
}

int GraphicsPanel::ShownScale() const { return canvas_->Scale(); }

std::string GraphicsPanel::Caption() const { return caption_->text().toStdString(); }

void GraphicsPanel::Redraw() {
    if (loading_) return;
    const graphics::PictureMode mode = Mode();
    const bool screen = mode == graphics::PictureMode::Screen;
    const bool bitmap = mode == graphics::PictureMode::Bitmap || mode == graphics::PictureMode::BitmapMc;
    extraLabel_->setText(screen ? QStringLiteral("C&harset") : QStringLiteral("Sc&reen"));
    extraLabel_->setBuddy(extra_);
    extraLabel_->setVisible(screen || bitmap);
    extra_->setVisible(screen || bitmap);
    const bool colours = screen || mode == graphics::PictureMode::BitmapMc;
    colourLabel_->setVisible(colours);
    colourMemory_->setVisible(colours);
    columns_->setEnabled(graphics::HasItems(mode));
    const graphics::PictureRequest request = Request();
    const std::string problem = graphics::RequestProblem(request);
    std::string caption = std::string(graphics::PictureModeName(mode)) + " from " + Hex4(request.from);
    if (!problem.empty()) {
        caption_->setText(QString::fromStdString(caption + ": " + problem));
        canvas_->Show({}, 1);
        return;
    }
    const graphics::MemoryView bytes = memory ? memory() : graphics::MemoryView{};
    if (bytes.Outside(request.from, 1) == 1) caption += " (outside the program)";
    caption_->setText(QString::fromStdString(caption));
    const graphics::IndexedPicture picture = graphics::DrawPicture(bytes, request);
    // A picture wider or taller than the canvas shrinks to fit it.
    int scale = scale_->value();
    while (scale > 1 && (picture.width * scale > canvas_->width() || picture.height * scale > canvas_->height())) --scale;
    canvas_->Show(ImageOf(picture), scale);
}

int GraphicsPanel::AddressAt(QPoint point) const {
    const graphics::PictureRequest request = Request();
    const int scale = canvas_->Scale();
    if (point.x() < 0 || point.y() < 0) return -1;
    const int x = point.x() / scale, y = point.y() / scale;
    const graphics::PictureMode mode = request.mode;
    if (graphics::HasItems(mode)) {
        const int column = x / graphics::ItemWidth(mode), row = y / graphics::ItemHeight(mode);
        if (column >= request.columns) return -1;
        const int item = row * request.columns + column;
        if (item >= request.count) return -1;
        return request.from + item * graphics::ItemBytes(mode);
    }
    // A bitmap's or screen's cell: its first byte.
    const bool screen = mode == graphics::PictureMode::Screen;
    const int columns = screen ? request.screenColumns : 40, rows = screen ? request.screenRows : 25;
    if (x >= columns * 8 || y >= rows * 8) return -1;
    const int cell = (y / 8) * columns + x / 8;
    const int address = request.from + cell * (mode == graphics::PictureMode::Screen ? 1 : 8);
    return address <= 0xFFFF ? address : -1;
}

}  // namespace korpel::ui
