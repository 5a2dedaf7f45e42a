# Type stubs of the tervala package: angles in degrees, temperatures in kelvin, gains in dBi,
# frequencies in MHz.
import os
from typing import Any, Iterator, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

ArrayLike = npt.ArrayLike
FloatArray = npt.NDArray[np.float64]

class InputError(ValueError):
    """An input the engine refuses."""
    message: str
    exit_code: int
    """tervala-report's exit code for it: 3 cannot be read, 4 malformed, 5 a grid not allowed."""
    line: Optional[int]
    """The line of the file at fault, when the message names one."""
    def __init__(self, message: str, exit_code: int, line: Optional[int] = ...) -> None: ...

class OptionError(ValueError):
    """An argument or option refused, naming the argument, the value and the rule."""
    message: str
    option: Optional[str]
    value: Any
    def __init__(self, message: str, option: Optional[str] = ..., value: Any = ...) -> None: ...

class Pattern:
    """One radiation pattern on a regular grid of equal steps in theta and phi."""
    @classmethod
    def from_arrays(cls, theta_deg: ArrayLike, phi_deg: ArrayLike, gain_dbi: ArrayLike,
                    frequency_mhz: Optional[float] = ..., over_ground: bool = ..., *,
                    name: str = ...) -> Pattern:
        """Gains in dBi of shape (len(theta_deg), len(phi_deg)); theta 0..180 (0..90 over a
        ground), phi 0..360 or one step short, one step of 0.25 to 15 deg dividing 180."""
    @classmethod
    def from_fields(cls, theta_deg: ArrayLike, phi_deg: ArrayLike, e_theta: ArrayLike,
                    e_phi: ArrayLike, frequency_mhz: Optional[float] = ...,
                    over_ground: bool = ..., *, name: str = ...) -> Pattern:
        """Complex E_theta and E_phi (any one unit) on the grid of from_arrays."""
    @property
    def theta_deg(self) -> FloatArray:
        """Polar angles of the rows, degrees (0 = zenith)."""
    @property
    def phi_deg(self) -> FloatArray:
        """Azimuths of the columns, degrees."""
    @property
    def gains(self) -> FloatArray:
        """Values by (theta, phi) in the unit `unit` names: a read-only view, no copy."""
    @property
    def unit(self) -> Literal["gain_dbi", "directivity_dbi", "field_power_db"]: ...
    @property
    def step_deg(self) -> float:
        """The grid's step, degrees."""
    @property
    def max_gain_db(self) -> float:
        """The maximum of the gains, dB (dBi for gains)."""
    @property
    def max_theta_deg(self) -> float: ...
    @property
    def max_phi_deg(self) -> float: ...
    @property
    def frequency_mhz(self) -> Optional[float]:
        """MHz, or None when the input gives none."""
    @property
    def over_ground(self) -> bool: ...
    @property
    def title(self) -> str: ...
    @property
    def format(self) -> str:
        """What the pattern was read from, in words."""
    @property
    def input_format(self) -> str:
        """The format's name as the result's input_format gives it ("arrays" for arrays)."""
    @property
    def name(self) -> str: ...
    @property
    def notes(self) -> list[str]: ...

class Patterns:
    """The patterns of one input file, read lazily, one per frequency."""
    path: str
    def __init__(self, path: Union[str, os.PathLike[str]]) -> None: ...
    def __iter__(self) -> Iterator[Pattern]: ...

def read(path: Union[str, os.PathLike[str]]) -> Patterns:
    """The patterns of an input file of any format the report reads."""

class Result:
    """A result set: attributes are the members of the report's JSON set."""
    table: str
    status: Literal["ok", "arguments", "not_found", "malformed", "resolution", "computation",
                    "out_of_memory"]
    exit_code: int
    message: str
    frequency_mhz: Optional[float]
    """MHz."""
    nec2c_output: bool
    average_gain: Optional[float]
    """The pattern's gain averaged over the sphere (linear)."""
    average_gain_dbi: Optional[float]
    lossless: bool
    t_loss_k: Optional[float]
    """The antenna's own loss as noise, K."""
    max_gain_dbi: Optional[float]
    max_azimuth_deg: float
    max_elevation_deg: float
    grid_step_deg: float
    effective_area_m2: Optional[float]
    """G lambda^2 / 4 pi, m^2 (with a frequency)."""
    boresight_azimuth_deg: float
    sky_profile_k: list[list[float]]
    """[elevation deg, K] points of the sky the set saw, when a model made it."""
    structure_efficiency: Optional[float]
    total_efficiency: Optional[float]
    rows: dict[str, FloatArray]
    """By tilt: alpha_deg, t_pattern_k, t_total_k, g_over_t_db (dB/K), t_pattern_sky_k,
    t_pattern_earth_k, earth_fraction; t_sky_k with a varying sky; t_sys_k and
    g_over_t_sys_db (dB/K) with a receiving system; sefd_jy (Jy) with a system and a
    frequency. NaN where the report writes null."""
    warnings: list[str]
    def to_json(self) -> str:
        """The set as tervala-report writes it in its JSON's "tables" list."""
    def as_dict(self) -> dict[str, Any]: ...
    def __getattr__(self, name: str) -> Any: ...

def evaluate(pattern: Pattern,
             sky: Union[float, str, os.PathLike[str], Tuple[ArrayLike, ArrayLike], None] = ...,
             earth: Optional[float] = ..., *,
             feed_loss: float = ..., feed_temp: float = ..., lna_nf: float = ...,
             lna_gain: float = ..., line_loss: float = ..., line_temp: float = ...,
             rx_nf: float = ..., loss_temp: float = ...,
             integration: Literal["classic", "accurate"] = ...,
             tilt: Literal["stepped", "rotated"] = ...,
             boresight_azimuth: Union[float, Literal["max"]] = ...,
             frequency: float = ..., sky_model: Literal["itu"] = ...,
             water_vapour: float = ..., efficiency: float = ...) -> Result:
    """The result set of `pattern`. sky: K, a sky table file, or (elevation_deg, t_k) arrays;
    earth: K; losses and noise figures in dB, temperatures in K, frequency in MHz, azimuth in
    degrees, water vapour in g/m^3, efficiency 0 < E <= 1."""

def sky_profile(frequency_mhz: float, *, water_vapour: float = ...
                ) -> Tuple[FloatArray, FloatArray]:
    """The ITU-R sky by elevation: (elevation_deg, t_k) from 0 to 90 degrees."""
