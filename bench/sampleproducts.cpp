/*
 * Builds sample data in two ways. One function creates a database file and writes products and
 * queued labels into it with its own SQL, in a single transaction. The other hands sixteen labels
 * to a print queue its caller has set up. Product names are joined from word lists by a generator
 * seeded with the product count, so changing a list or the number of draws changes the data.
 */
#include "sampleproducts.h"

#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "data/printqueue.h"
#include "design/sheetdesign.h"
#include "products/pinyin.h"

#include <QRandomGenerator>
#include <QStringList>

namespace
{
// Product names as a maker of herbal pieces keeps them: a herb, often with a
// processing method before it and a cut after it, from several origins.
const QStringList Herbs =
    QStringLiteral(
        "当归 甘草 黄芪 党参 白术 茯苓 川芎 熟地黄 生地黄 白芍 赤芍 丹参 三七 人参 西洋参 太子参 沙参 "
        "玄参 苦参 麦冬 天冬 石斛 玉竹 黄精 百合 枸杞子 山药 山茱萸 五味子 女贞子 菟丝子 杜仲 续断 "
        "牛膝 桑寄生 独活 羌活 防风 荆芥 柴胡 升麻 葛根 桔梗 前胡 半夏 陈皮 青皮 枳壳 枳实 厚朴 "
        "苍术 藿香 佩兰 砂仁 豆蔻 草果 木香 香附 乌药 延胡索 郁金 姜黄 莪术 三棱 红花 桃仁 益母草 "
        "泽兰 鸡血藤 川牛膝 王不留行 黄连 黄芩 黄柏 栀子 知母 石膏 金银花 连翘 板蓝根 蒲公英 "
        "地丁 野菊花 菊花 桑叶 薄荷 蝉蜕 牛蒡子 决明子 大黄 芒硝 火麻仁 郁李仁 泽泻 猪苓 薏苡仁 "
        "车前子 滑石 木通 通草 茵陈 金钱草 虎杖 附子 干姜 肉桂 吴茱萸 小茴香 丁香 高良姜 花椒 "
        "酸枣仁 柏子仁 远志 合欢皮 首乌藤 天麻 钩藤 石决明 牡蛎 龙骨 磁石 朱砂 琥珀 地龙 全蝎 蜈蚣 "
        "僵蚕 川贝母 浙贝母 瓜蒌 竹茹 杏仁 紫苏子 百部 紫菀 款冬花 枇杷叶 桑白皮 葶苈子 白果 "
        "山楂 神曲 麦芽 稻芽 莱菔子 鸡内金 乌梅 五倍子 诃子 肉豆蔻 赤石脂 莲子 芡实 覆盆子 金樱子 "
        "海螵蛸 桑螵蛸 鹿茸 淫羊藿 巴戟天 仙茅 补骨脂 益智仁 肉苁蓉 锁阳 骨碎补 阿胶 何首乌 龙眼肉")
        .split(QLatin1Char(' '));
// A lone comma stands for no method, and repeating it sets the odds: 4 of the 15 entries are
// commas, so about 27 names in 100 have none.
const QStringList Methods =
    QStringLiteral(", , , , 炒 酒 醋 盐 蜜炙 麸炒 姜 焦 生 制 煅").split(QLatin1Char(' '));
// Commas work as in Methods: 2 of these 9 entries leave the cut out.
const QStringList Cuts = QStringLiteral(", , 片 段 丝 块 粉 饮片 颗粒").split(QLatin1Char(' '));
const QStringList Origins =
    QStringLiteral("甘肃 内蒙古 山西 云南 四川 河北 安徽 浙江 吉林 湖北").split(QLatin1Char(' '));
const QStringList Specs = QStringLiteral("片 段 丝 块 粉 500g 1kg 统货 选货").split(QLatin1Char(' '));
const QStringList Inspectors = QStringLiteral("张明 李华 王芳 赵强 刘洋").split(QLatin1Char(' '));

// Gives every entry the same chance and turns a comma into empty text, which vanishes when the
// name is joined. The list must not be empty, since at() needs a valid index.
QString pick(const QStringList& list, QRandomGenerator& random)
{
    const QString s = list.at(int(random.bounded(quint32(list.size()))));
    return s == QStringLiteral(",") ? QString() : s;
}

} // namespace

void SampleProducts::makeDatabase(const QString& path, int products, int queued)
{
    DeliveredDatabase::create(path);
    Connection c(path);
    // Without a transaction around the loops, SQLite would commit every insert by itself, which is
    // very slow for many products.
    c.begin();
    c.exec(
        QStringLiteral("insert into sz values ('品名','产地','规格','数量','批号','检验员','生产日期','')"));
    // A smaller count gives different products, not the first ones of a larger set, because the
    // count is the seed.
    QRandomGenerator random(products);
    for (int i = 0; i < products; ++i) {
        const QString name = pick(Methods, random) + pick(Herbs, random) + pick(Cuts, random);
        // The code is made from the finished name, so method and cut count in it too.
        c.exec(QStringLiteral("insert into hwxx values (:c, :n, :o, :s, :i)"),
               {{QStringLiteral(":c"), pinyinCode(name).toLower()},
                {QStringLiteral(":n"), name},
                {QStringLiteral(":o"), pick(Origins, random)},
                {QStringLiteral(":s"), pick(Specs, random)},
                {QStringLiteral(":i"), pick(Inspectors, random)}});
    }
    // Label k gets lot Bk and k as its last value: B1 with 1, B2 with 2. With `queued` at 0
    // nothing is added.
    for (int k = 1; k <= queued; ++k)
        c.exec(QStringLiteral(
                   "insert into back values ('当归', '甘肃', '片', '1kg', :lot, '张明', '2026-12-01', "
                   "NULL, :k)"),
               {{QStringLiteral(":lot"), QStringLiteral("B%1").arg(k)}, {QStringLiteral(":k"), k}});
    c.commit();
}

void SampleProducts::queueFullSheet(PrintQueue& queue)
{
    const QStringList herbs{
        QStringLiteral("当归"),   QStringLiteral("甘草"), QStringLiteral("黄芪"),   QStringLiteral("黄芪片"),
        QStringLiteral("三七"),   QStringLiteral("党参"), QStringLiteral("茯苓"),   QStringLiteral("白术"),
        QStringLiteral("川芎"),   QStringLiteral("白芍"), QStringLiteral("枸杞子"), QStringLiteral("金银花"),
        QStringLiteral("板蓝根"), QStringLiteral("丹参"), QStringLiteral("麦冬"),   QStringLiteral("山药")};
    // Quantity and lot follow k, padded to four digits: the first label has 1kg and 20260001, the
    // last 16kg and 20260016.
    for (int k = 1; k <= herbs.size(); ++k)
        queue.appendCopies({herbs.at(k - 1), QStringLiteral("甘肃"), QStringLiteral("片"),
                            QStringLiteral("%1kg").arg(k),
                            QStringLiteral("2026%1").arg(k, 4, 10, QLatin1Char('0')), QStringLiteral("张明"),
                            QStringLiteral("2026-03-01")},
                           1, Sheet::LabelCount);
}
