/*
 * Keeps a distance as a double in twips and converts units only on the way in, through the from
 * functions, and on the way out, through the accessors. Sums and comparisons therefore cannot mix
 * units.
 */
#pragma once

// A length on the paper. The sheet's data is in twips (1/1440 inch); people
// measure in millimetres and fonts come in points. This is the one place
// that converts between them.
class Length
{
public:
    static constexpr double TwipsPerInch = 1440;
    static constexpr double MmPerInch = 25.4;
    static constexpr double PointsPerInch = 72;

    constexpr Length() = default;
    static constexpr Length fromTwips(double twips) { return Length(twips); }
    // One inch is 25.4 mm or 1440 twips, so 210 mm is about 11905.5 twips.
    static constexpr Length fromMm(double mm) { return Length(mm * TwipsPerInch / MmPerInch); }
    static constexpr Length fromPoints(double points)
    {
        // A point is 20 twips, so 7 points give 140.
        return Length(points * TwipsPerInch / PointsPerInch);
    }

    constexpr double twips() const { return m_twips; }
    constexpr double mm() const { return m_twips * MmPerInch / TwipsPerInch; }
    constexpr double points() const { return m_twips * PointsPerInch / TwipsPerInch; }

    constexpr Length operator+(Length other) const { return Length(m_twips + other.m_twips); }
    constexpr Length operator-(Length other) const { return Length(m_twips - other.m_twips); }
    constexpr Length operator-() const { return Length(-m_twips); }
    constexpr Length operator*(double factor) const { return Length(m_twips * factor); }
    constexpr Length operator/(double divisor) const { return Length(m_twips / divisor); }
    // The units cancel, leaving a plain ratio. A zero divisor is not caught here.
    constexpr double operator/(Length other) const { return m_twips / other.m_twips; }
    Length& operator+=(Length other)
    {
        m_twips += other.m_twips;
        return *this;
    }
    Length& operator-=(Length other)
    {
        m_twips -= other.m_twips;
        return *this;
    }

    // Comparison is exact. Lengths that went through a conversion can differ in the last bits, so
    // compare those with a tolerance, as LabelStock does.
    constexpr bool operator==(Length other) const { return m_twips == other.m_twips; }
    constexpr bool operator!=(Length other) const { return m_twips != other.m_twips; }
    constexpr bool operator<(Length other) const { return m_twips < other.m_twips; }
    constexpr bool operator<=(Length other) const { return m_twips <= other.m_twips; }
    constexpr bool operator>(Length other) const { return m_twips > other.m_twips; }
    constexpr bool operator>=(Length other) const { return m_twips >= other.m_twips; }

private:
    // Private and explicit, so a bare number cannot become a Length without its unit being named.
    constexpr explicit Length(double twips) : m_twips(twips) {}

    double m_twips = 0;
};

constexpr Length operator*(double factor, Length length)
{
    return length * factor;
}
